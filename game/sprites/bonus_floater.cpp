/*
 * Builds and animates floaters in two phases: the constructor attaches the label to the level's
 * floater layer, merges its setup with the global generic settings, scores its points at once and
 * queues it; start, called later, hangs the whole timeline on the current level's animation root.
 * The timeline is several chains of modifiers running side by side: a squash-and-bounce pop-in,
 * bonus label steps every 150 ms, delayed sounds and coin jump, then fade, the finished mark and
 * removal. Callbacks hold weak references, so a floater or label gone before its step runs is
 * skipped. The marks set by those callbacks are read back through the header's getters.
 */
#include "game/sprites/bonus_floater.h"

#include <algorithm>
#include <climits>

#include "game/sprites/level_services.h"
#include "geometry/random.h"
#include "graphics/bitmap_font.h"
#include "media/particles/modifier_particles.h"
#include "media/particles/particle_effect.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_position.h"
#include "modifiers/modifier_transform.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "script/script_globals.h"
#include "sprites/modifier_frame.h"
#include "sprites/text_format.h"

using namespace Kesh;

namespace {

// Backs each floater's serial; it is incremented before use, so the first floater gets 1.
uint64_t lastSerial = 0;

// A setting that is the boolean false (nil and a missing key are not).
bool isFalse(const LuaVar& value) { return value.isBoolean() && !value.toBool(); }

// A field of a table; nil for anything that is not a table.
LuaVar field(const LuaVar& table, const char* key) { return table.isTable() ? table.get(key) : LuaVar(); }

// A number field cut to int; the fallback covers nil, non-numbers and a table argument that is not
// a table.
int intField(const LuaVar& table, const char* key, int fallback) {
    const LuaVar value = field(table, key);
    return value.isNumber() ? value.toInt() : fallback;
}

// A wait of ms milliseconds hung after m; times summed from script values
// are kept within the int range.
ModifierPtr wait(const ModifierPtr& m, int64_t ms) {
    // The clamp keeps a huge summed delay at INT_MAX ms instead of wrapping to a negative wait.
    return m->add(ModifierDelay::create(static_cast<int>(std::clamp<int64_t>(ms, INT_MIN, INT_MAX))));
}

// One step of the pop-in on one axis: from the node's scale when it starts
// (or from a fixed value) to the end.
ModifierPtr axisStep(GameNode* node, bool horizontal, float to, int ms, EaseCurve curve) {
    // The start is read when the step runs, so each chained step continues from the previous one's
    // end; writing a single axis lets the horizontal and vertical chains run at once.
    auto m = std::make_shared<ModifierScale>(to, to, ms, false);
    m->setWriteAxes(horizontal, !horizontal);
    m->setCurve(curve);
    m->setClient(node);
    return m;
}

// With an explicit start, each bounce begins at the previous table value wherever the node happens
// to be.
ModifierPtr axisStep(GameNode* node, bool horizontal, float from, float to, int ms, EaseCurve curve) {
    auto m = std::make_shared<ModifierScale>(from, from, to, to, ms);
    m->setWriteAxes(horizontal, !horizontal);
    m->setCurve(curve);
    m->setClient(node);
    return m;
}

// Entry 1 of a sound list while the counter is at most 1, else the entry
// of the counter, at most the last one.
ModifierPtr soundStep(const LuaVar& list, int counter) {
    utf8string key;
    // Lua lists start at 1: counters 0 and 1 both pick entry 1; counter 5 on a three-entry list
    // picks entry 3.
    if (list.isTable()) key = list.get(counter <= 1 ? 1 : std::min(counter, list.length())).toString();
    return ModifierSound::createByName(key, 1.0f, 0.0f, 1.0f, 0);
}

std::shared_ptr<Image> findImage(const char* name) {
    Application* app = Application::instance;
    // A missing application or resource manager gives a null image.
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    return resources ? resources->getImage(name) : nullptr;
}

}  // namespace

BonusFloater::BonusFloater(LevelServices* level, const LuaVar& setup)
    : Label(0, 0, nullptr), setup_(setup), serial_(++lastSerial) {
    // Without a level or floater layer the floater stays parentless.
    if (level)
        if (GameNode* layer = level->getFloaterLayerNode()) layer->addChild(this);
    setFontSize(20);
    setFlag(RoundPos, false);
    setAnchorMode(AnchorCenter);
    setPivotMode(AnchorBottom);
    Application* app = Application::instance;
    if (app && app->getResourceManager()) setFont(app->getResourceManager()->getFont("corbel:default"));
    // A non-table, non-empty setup is replaced by a new table so later field reads and merges work
    // on a table.
    if (!setup_.isTable() && !setup_.isEmpty()) setup_ = setup_.newTable();

    const LuaVar floaters = scriptGlobal("floaters");
    const LuaVar generic = field(floaters, "generic");
    if (generic.isTrue()) setup_.copyInto(generic, -1, false);

    score_ = field(setup_, "score").toInt();
    const LuaVar list = field(setup_, "bonusScores");
    // "bonusScores" wins over "bonusScore": a true value that is not a table gives no bonus
    // values, and the single key is then not read.
    if (list.isTrue()) {
        if (list.isTable())
            for (int i = 1, n = list.length(); i <= n; ++i) bonusScores_.pushBack(list.get(i).toInt());
    } else if (const LuaVar one = field(setup_, "bonusScore"); one.isTrue()) {
        bonusScores_.pushBack(one.toInt());
    }
    // Scoring happens here, before start, with the total (score plus the last bonus value).
    if (level && level->keepsScore()) level->addScore(getTotal(), false);

    if (setup_.isTable()) Label::setup(setup_);
    layoutText();
    applyFontColors(this, field(setup_, "fontColor"), LuaVar());
    // A zero score gets the zero colour before formatting; "+%s" with 1500 becomes "+1500" grouped
    // by the current grouping symbol.
    if (getText().contains("%s")) {
        if (score_ == 0) applyFontColors(this, field(floaters, "zeroScoreFloaterColor"), LuaVar());
        setText(formatNumber(getText(), score_));
    }
    // Flattened to height 0 unless doScale is exactly false, so it stays invisible until the
    // pop-in.
    if (!isFalse(field(setup_, "doScale")) && scaleY != 0) setScaleY(0);
    // Queued only after text and size are final.
    if (level) level->enqueueFloater(this);
}

BonusFloater::~BonusFloater() = default;

int64_t BonusFloater::getTotal() const {
    // Example: score 100 and bonuses {10, 20, 50} give 150; summing in 64 bits cannot overflow.
    return int64_t(score_) + (bonusScores_.empty() ? 0 : bonusScores_[bonusScores_.size() - 1]);
}

utf8string BonusFloater::formatNumber(const utf8string& text, int number) {
    if (!text.contains("%s")) return text;
    return formatChecked(text, {utf8string::fromIntGrouped(number, getDigitGroupingSymbol())});
}

void BonusFloater::applyFontColors(Label* label, const LuaVar& colours, const LuaVar& fallback) {
    if (!label) return;
    // colours wins when true; otherwise fallback must be a table or nothing changes.
    const LuaVar value = colours.isTrue() ? colours : fallback;
    if (!value.isTable()) return;
    // Each layer reads entry i + 1; a font with three layers and a two-colour list hides layer 2,
    // because entry 3 is nil.
    for (int i = 0; label->getFont() && i < label->getFont()->getLayerCount(); ++i) {
        const LuaVar entry = value.get(i + 1);
        if (entry.isTable() || entry.isNumber() || entry.isString()) {
            const Color colour(entry);
            label->setLayerColor(colour, i);
            label->setLayerAlpha(colour.a, i);
        } else {
            label->setLayerAlpha(0.0f, i);
        }
    }
}

ModifierPtr BonusFloater::call(void (BonusFloater::*member)()) {
    // The weak reference makes the call a no-op once the floater is gone.
    WeakRef<BonusFloater> self(this);
    return ModifierFunction::create(this, [self, member] {
        if (SmartPtr<BonusFloater> floater = self.lock()) ((*floater).*member)();
    });
}

void BonusFloater::start() {
    // Marked started even when there is no root; the floater then gets no timeline.
    started_ = true;
    LevelServices* level = LevelServices::current();
    const ModifierPtr root = level ? level->getLevelAnimationRoot() : nullptr;
    if (!root) return;

    // d1 delays everything hung from head and the fade; the release at the end counts from root
    // alone.
    const int64_t d1 = field(setup_, "delayBeforeFloaterStarts").toInt();
    const ModifierPtr head = d1 > 0 ? wait(root, d1) : root;
    if (!isFalse(field(setup_, "doScale"))) {
        const int d2 = field(setup_, "delayBeforeScaleBegins").toInt();
        const ModifierPtr popHead = d2 > 0 ? wait(head, d2) : head;
        popHead->add(call(&BonusFloater::markPopStarted));
        // The x axis goes 0.4 to 1.3, 0.9, 1.0 in 350 ms; y rises from 0 to 1.2 in 150 ms, then
        // nine 100 ms bounces end at 1.0 after 1050 ms.
        setScaleX(0.4f);
        setScaleY(0.0f);
        popHead->add(axisStep(this, true, 1.3f, 150, easeOut))
            ->add(axisStep(this, true, 0.9f, 100, easeInOut))
            ->add(axisStep(this, true, 1.0f, 100, easeInOut));
        ModifierPtr vertical = popHead->add(axisStep(this, false, 1.2f, 150, easeOut));
        static const float kBounces[] = {1.2f, 0.9f, 1.1f, 0.93f, 1.05f, 0.96f, 1.03f, 0.98f, 1.02f, 1.0f};
        // Step i runs from kBounces[i-1] to kBounces[i]: first 1.2 to 0.9, last 1.02 to 1.0.
        for (int i = 1; i < 10; ++i)
            vertical = vertical->add(axisStep(this, false, kBounces[i - 1], kBounces[i], 100, easeInOut));
    } else {
        head->add(call(&BonusFloater::markPopStarted));
    }

    const LuaVar fallback = field(setup_, "fontColor");
    int soundCounter = 1;
    // soundCounter is shared: three bonus values with sounds advance it to 4, so the floater's own
    // sound uses entry 4, or the last one.
    if (field(setup_, "extraText").isTrue()) buildExtraLabel(fallback);
    if (field(setup_, "bonus").isTable() && !bonusScores_.empty()) buildBonusLabel(head, fallback, soundCounter);
    // 150 ms per bonus value; with three values the coin jump, sound and fade each wait 450 ms
    // longer.
    const int64_t steps = 150 * int64_t(bonusScores_.size());

    const LuaVar coin = field(setup_, "coinJump");
    if (coin.isTrue() && getTotal() > 0) {
        WeakRef<BonusFloater> self(this);
        // The level is looked up again when the step runs, not captured now.
        wait(head, intField(coin, "delay", 300) + steps)->add(ModifierFunction::create(this, [self, coin] {
            SmartPtr<BonusFloater> floater = self.lock();
            LevelServices* current = LevelServices::current();
            if (floater && current) floater->coinJump(current, current->getLevelAnimationRoot(), coin);
        }));
    }
    const LuaVar sounds = field(setup_, "sounds");
    if (sounds.isTrue()) wait(head, intField(setup_, "soundDelay", 220) + steps)->add(soundStep(sounds, soundCounter));

    // Example with d1 0 and two bonus values: fade from 1700 ms, finished at 2300, removed after
    // another 20 s.
    wait(root, d1 + steps + 1400)
        ->add(ModifierAlpha::create(this, 0.0f, 600))
        ->add(call(&BonusFloater::markFinished))
        ->add(ModifierDelay::create(20000))
        ->add(makeModifierObsolete(this));
    // Release is due 300 ms after root, whatever the delays or pop-in.
    wait(root, 300)->add(call(&BonusFloater::markReleasesNext));
}

void BonusFloater::buildExtraLabel(const LuaVar& fallback) {
    const LuaVar extra = field(setup_, "extraText");
    SmartPtr<Label> side(new Label());
    side->setFlag(RoundPos, false);
    // Shares the floater's font and size; right-anchored and shifted left by half the floater's
    // width plus 12.
    side->setFont(getFont());
    side->setFontSize(getFontSize());
    side->setAnchorMode(AnchorRight);
    if (extra.isString())
        side->setText(extra.toString());
    else if (extra.isTable())
        side->setup(extra);
    side->layoutText();
    side->setX(side->getX() - getWidth() * 0.5f - 12);
    addChild(side.get());
    applyFontColors(side.get(), field(extra, "fontColor"), fallback);
    // With no "extraLabelValue" a "%s" shows -1.
    side->setText(formatNumber(side->getText(), intField(setup_, "extraLabelValue", -1)));
    extraLabel_ = side.get();
}

void BonusFloater::buildBonusLabel(const ModifierPtr& head, const LuaVar& fallback, int& soundCounter) {
    const LuaVar bonus = field(setup_, "bonus");
    SmartPtr<Label> label(new Label());
    label->setFlag(RoundPos, false);
    label->setFont(getFont());
    label->setAnchorMode(AnchorLeft);
    AnchorPoint pivot;
    pivot.mode = AnchorCustom;
    pivot.point = PointF(16, 28);
    label->setPivot(pivot);
    label->setFontSize(getFontSize());
    label->setup(bonus);
    label->layoutText();
    // Shifted right by half the floater's width plus 12.
    label->setX(label->getX() + getWidth() * 0.5f + 12);
    addChild(label.get());
    applyFontColors(label.get(), field(bonus, "fontColor"), fallback);
    const utf8string format = label->getText();
    // The first value shows at once; steps i > 0 swap in theirs.
    label->setText(formatNumber(format, bonusScores_[0]));
    bonusLabel_ = label.get();
    if (isFalse(field(bonus, "doScale"))) return;

    // Step i, at 150·i ms after head, grows the label to 1 + 0.2·i: 1.0, 1.2, 1.4 and on.
    label->setScale(0.0f);
    const LuaVar sounds = field(bonus, "sounds");
    const WeakRef<Label> weak(label.get());
    for (int i = 0; i < bonusScores_.size(); ++i) {
        const ModifierPtr step = wait(head, 150 * int64_t(i));
        if (i > 0)
            step->add(ModifierFunction::create(label.get(), [weak, text = formatNumber(format, bonusScores_[i])] {
                if (SmartPtr<Label> l = weak.lock()) l->setText(text);
            }));
        step->add(ModifierScale::create(label.get(), 1.0f + 0.2f * float(i), 100));
        if (sounds.isTrue()) wait(head, 150 * int64_t(i))->add(soundStep(sounds, soundCounter++));
    }
}

RectangleF BonusFloater::getStackRect() const {
    // Edges relative to the anchor point, so children's edges, in the floater's space, can be
    // merged directly.
    float l = -anchor.point.x, t = -anchor.point.y;
    float r = l + getWidth(), b = t + getHeight();
    for (const WeakRef<Label>* ref : {&extraLabel_, &bonusLabel_})
        if (SmartPtr<Label> child = ref->lock()) {
            l = std::min(l, child->getLeft());
            t = std::min(t, child->getTop());
            r = std::max(r, child->getRight());
            b = std::max(b, child->getBottom());
        }
    // Scales above 1 count as 1; height 40 at scaleY 0.5 gives 20, with the bottom kept and the
    // top moved down.
    const float h = (b - t) * std::min(scaleY, 1.0f);
    return RectangleF(getX() + l, getY() + b - h, r - l, h);
}

void BonusFloater::coinJump(LevelServices* level, const ModifierPtr& root, const LuaVar& table) {
    // Only the shift-playing level has a coin target and a displayed score.
    if (!level || !root || !level->keepsScore()) return;
    SmartPtr<Sprite> source = bonusLabel_.lock();
    // Without a live bonus label, the heart starts from the floater itself.
    if (!source) source = this;
    GameNode* target = level->getCoinTarget();
    // Without a parented target there is no heart, but the count-up below still runs.
    if (target && target->getParent()) {
        GameNode* parent = target->getParent();
        PointF start = source->screenCenter();
        if (table.isTable()) start = start + static_cast<PointF>(table["startOffset"]);
        // Launch straight up by 1200 to 1600 units, used as both drift and approach offset.
        const PointF launch(0.0f, -1200.0f - 400.0f * Random::game().nextFraction());

        SmartPtr<Sprite> heart(new Sprite(start.x, start.y, findImage("heart_floater:game")));
        heart->setAnchorMode(AnchorCenter);
        if (table.isTable()) heart->setup(table);
        // Scale is zeroed after the table's setup, so the heart always grows from nothing.
        heart->setScale(0.0f);
        root->add(ModifierFrame::create(heart.get(), 10.0f, 0, Forward));

        FollowParameters path;
        path.target = target;
        path.start = start;
        path.drift = launch;
        path.approachOffset = launch;
        path.duration = 1000;
        const ModifierPtr heartPath = makeModifierFollow(path, heart.get());
        const ModifierPtr scaleIn = ModifierScale::create(heart.get(), 3.0f, 120);
        // The heart grows to 3 in 120 ms, holds 480, then shrinks to 0.5 in 400: 1000 ms after the
        // grow step starts, the follow step's duration.
        ModifierPtr last = wait(scaleIn, 480)->add(ModifierScale::create(heart.get(), 0.5f, 400));
        // The trail and burst exist only when the global "isPhone" is not true.
        if (!scriptGlobal("isPhone").isTrue()) {
            std::shared_ptr<ParticleLibrary> library = ParticleEffect::findLibrary("effects:particles");
            SmartPtr<ParticleEffect> trail(new ParticleEffect(library, field(table, "tailEffect").toString()));
            trail->setEmitterPosition(start.x, start.y);
            auto trailPath = makeModifierFollow(path, trail.get());
            trailPath->setPositionWriter(&ParticleEffect::setEmitterPositionOf);
            const WeakRef<ParticleEffect> weakTrail(trail.get());
            const ModifierPtr burst = makeModifierParticles(source.get(), library, "got_heart_trail",
                                                            source->getLocalCenterX(), source->getLocalCenterY(), 2.0f);
            root->add(burst);
            // The path, trail path, trail start and scale-in begin together with the burst.
            burst->also(heartPath)
                ->also(trailPath)
                ->also(ModifierFunction::createDetached([weakTrail] {
                    if (SmartPtr<ParticleEffect> t = weakTrail.lock()) t->play();
                }))
                ->also(scaleIn);
            // The emitter stops after the heart's shrink.
            last = last->add(ModifierFunction::createDetached([weakTrail] {
                if (SmartPtr<ParticleEffect> t = weakTrail.lock()) t->setEmitterEnabled(false);
            }));
            parent->addChild(trail.get());
        } else {
            root->add(heartPath)->also(scaleIn);
        }
        // Hidden after the last scale step, and removed 4 s later.
        wait(last->add(makeModifierVisible(heart.get(), ModifierVisible::Hide)), 4000)
            ->add(makeModifierObsolete(heart.get()));
        parent->addChild(heart.get());
    }

    // The count-up: point i is due 900 + 200·i / total ms after the jump;
    // the points due in one millisecond are one step that adds their count.
    const int64_t total = getTotal();
    // Example: total 3 gives one point at 900, 966 and 1033 ms; total 1000 gives 200 steps of 5,
    // at 900 to 1099 ms. The counts always sum to total.
    for (int64_t i = 0; i < total;) {
        const int64_t ms = 200 * i / total;
        // The first point due at ms + 1 or later: ceil((ms + 1)·total / 200), capped at total.
        const int64_t next = std::min(total, ((ms + 1) * total + 199) / 200);
        const int64_t count = next - i;
        // Added to whichever level is current when the step runs.
        wait(root, 900 + ms)->add(ModifierFunction::createDetached([count] {
            if (LevelServices* current = LevelServices::current()) current->addDisplayedScore(count);
        }));
        i = next;
    }
}
