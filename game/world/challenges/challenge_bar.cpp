/*
 * Runs the on-screen challenge bar. setup finds its named parts and makes its buttons open and
 * close a sliding drawer; show fades it in; tick counts down the drawer's auto-close and redraws.
 * refresh reads the current manager's challenge each time: with the bar off it hides the fill,
 * otherwise it sets the fill fraction and lays out one bracket per goal step along an arc. Blinks
 * and alerts run on the current level's animation root, and fall back to direct alpha changes, or
 * nothing, without one.
 */
#include "game/world/challenges/challenge_bar.h"

#include <algorithm>
#include <cmath>

#include "game/sprites/threshold_sprite.h"
#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/level/game_level.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_group.h"
#include "modifiers/modifier_position.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "sprites/label.h"
#include "widgets/button.h"

using namespace Kesh;

namespace {

// Half of pi as a float: it centres the bracket arc on -pi/2 and turns each bracket a quarter turn
// from its angle.
constexpr float kHalfPi = 1.5707964f;

std::shared_ptr<Image> barImage(const utf8string& name) {
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    return resources ? resources->getImage(name) : nullptr;
}

// The current level's animations; none without a level.
std::shared_ptr<ModifierRoot> levelAnimations() {
    BaseLevel* level = BaseLevel::getCurrent();
    return level ? level->getAnimationRoot() : nullptr;
}

// The shift's challenge and its manager; null without them.
ChallengeManager* currentManager() {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    ChallengeManager* manager = level ? level->getChallengeManager().get() : nullptr;
    // A manager without a challenge counts as none, so refresh does nothing until a challenge
    // exists.
    return manager && manager->getChallenge() ? manager : nullptr;
}

// Every warning group ends: those under the application's animations and
// those of a level whose animations hang nowhere.
void cancelBlinks() {
    AnimTree::cancelAnimations(ChallengeBar::kBlinkName);
    if (const std::shared_ptr<ModifierRoot> root = levelAnimations())
        while (ModifierPtr group = root->findGroup(ChallengeBar::kBlinkName)) {
            group->setObsolete(true);
            if (!group->isObsolete()) break;
        }
}

}  // namespace

ChallengeBar::ChallengeBar() : Sprite(0, 0, nullptr) { setLuaClass("ChallengeBar"); }

ChallengeBar::~ChallengeBar() = default;

void ChallengeBar::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "ChallengeBar", "Sprite");
    if (!cls.isTable()) return;
    LuaClassBinder<ChallengeBar>(state, cls)
        .getter("icon", [](ChallengeBar* bar) { return bar->icon_ ? LuaVar((*bar->icon_)["image"]) : LuaVar(); })
        .setter("icon", [](ChallengeBar* bar, utf8string name) { bar->setIconImage(name); })
        .getter("iconName", [](ChallengeBar* bar) { return bar->getIconName(); });
}

void ChallengeBar::setup(const LuaVar& table) {
    Sprite::setup(table);
    // Parts are found by name anywhere below the bar; a missing or wrongly typed part stays null,
    // and the methods below skip it.
    slider_ = dynamic_cast<Button*>(findChild("slider", true));
    text_ = dynamic_cast<Label*>(findChild("text", true));
    icon_ = dynamic_cast<Sprite*>(findChild("icon", true));
    gutter_ = dynamic_cast<Sprite*>(findChild("gutter", true));
    fill_ = dynamic_cast<ThresholdSprite*>(findChild("bar", true));
    circle_ = dynamic_cast<Button*>(findChild("circle", true));
    if (fill_ && gutter_) gutter_->addChild(fill_.get());
    // The buttons hold the bar weakly: it is theirs, not they its.
    WeakRef<ChallengeBar> self(this);
    // Only a weak reference is captured, so a handler that outlives the bar does nothing.
    auto toggle = [self]() {
        if (SmartPtr<ChallengeBar> bar = self.lock()) bar->toggleOpen();
    };
    // Unseen, the bar takes no clicks from what lies under it.
    for (Button* button : {circle_.get(), slider_.get()}) {
        if (!button) continue;
        button->setEnabled(false);
        const LuaTableRef onClick = button->getOnClick();
        // Only a button that already has an onClick table entry has its handler replaced by the
        // toggle.
        if (onClick.table.isTable()) setLuaFunction(LuaTableRef(onClick.table, onClick.key), toggle);
    }
    refresh();
    setAlpha(0.0f);
}

float ChallengeBar::number(const char* key) {
    // A missing table or a field that is not a number reads as 0, so an unset "openX" slides the
    // slider to x 0.
    const LuaVar value = luaTable.isTable() ? luaMember(key).toLuaVar() : LuaVar();
    return value.isNumber() ? float(value.toNumber()) : 0.0f;
}

// --- showing and the drawer ---------------------------------------------------------------

void ChallengeBar::show() {
    if (!isShown()) {
        setTag(1);
        if (circle_) circle_->setEnabled(true);
        Application* app = Application::instance;
        // Animations the application's tree still runs on the bar are removed, so they cannot keep
        // changing its alpha after this.
        if (app && app->getAnimTree()) app->getAnimTree()->removeModifiersOf(this);
        const std::shared_ptr<ModifierRoot> root = levelAnimations();
        if (slider_) slider_->setAlpha(root ? 0.0f : 1.0f);
        if (root) {
            // The bar fades in over 1000 ms; alongside it, the slider waits 500 ms and then fades
            // in over 500 ms.
            const ModifierPtr fade = root->add(ModifierAlpha::create(this, 1.0f, 1000));
            if (slider_) fade->also(ModifierDelay::create(500))->add(ModifierAlpha::create(slider_.get(), 1.0f, 500));
        } else {
            setAlpha(1.0f);
        }
    }
    refresh();
}

void ChallengeBar::setOpen(bool open, int autoCloseMs, bool holdOpen) {
    if (slider_) {
        slider_->setEnabled(open);
        const float x = number(open ? "openX" : "closedX");
        if (const std::shared_ptr<ModifierRoot> root = levelAnimations())
            root->add(ModifierPositionLine::create(slider_.get(), x, 400)->withCurve(easeOut));
        else
            slider_->setX(x);
    }
    if (luaTable.isTable()) luaMember("isOpen") = open;
    // Closing clears the countdown, so a closed drawer is never closed again by tick.
    autoCloseMs_ = open ? autoCloseMs : 0;
    holdOpen_ = holdOpen;
}

void ChallengeBar::toggleOpen() { setOpen(!isOpen(), 3000, false); }

bool ChallengeBar::isOpen() { return luaTable.isTable() && luaMember("isOpen").isTrue(); }

void ChallengeBar::tick(int dt) {
    if (autoCloseMs_ > 0) {
        autoCloseMs_ -= std::max(dt, 0);
        // With 3000 ms left and frames of 16 ms, the drawer closes on the 188th tick.
        if (autoCloseMs_ <= 0) setOpen(false, 3000, false);
    }
    refresh();
}

// --- what it shows -------------------------------------------------------------------------

void ChallengeBar::setText(const utf8string& text) {
    if (text_) text_->setText(text);
}

void ChallengeBar::setIconImage(const utf8string& name) {
    setIcon(barImage(name));
    // The name is stored after setIcon, which clears it; the reverse order would leave it empty.
    iconName_ = name;
}

void ChallengeBar::setIcon(const std::shared_ptr<Image>& image) {
    if (icon_) icon_->setImage(image);
    iconName_ = utf8string();
}

void ChallengeBar::setFillImage(const utf8string& name) {
    if (fill_) fill_->setSourceImage(barImage(name));
}

void ChallengeBar::startBlink(int period) {
    cancelBlinks();
    const std::shared_ptr<ModifierRoot> root = levelAnimations();
    if (!fill_ || !root) return;
    const uint32_t phase = uint32_t(std::max(period, 0));
    // The fill first returns to full alpha over 100 ms, then blinks between 1 and 0 with equal
    // halves of period ms until cancelBlinks ends the group.
    root->addGroup(kBlinkName)
        ->add(ModifierAlpha::create(fill_.get(), 1.0f, 100))
        ->add(ModifierBlink::create(fill_.get(), 1.0f, 0.0f, phase, phase, 0, 0, -1, easeInOut));
}

void ChallengeBar::stopBlink() {
    cancelBlinks();
    const std::shared_ptr<ModifierRoot> root = levelAnimations();
    if (!fill_) return;
    if (root)
        root->addGroup(kBlinkName)->add(ModifierAlpha::create(fill_.get(), 1.0f, 100));
    else
        fill_->setAlpha(1.0f);
}

void ChallengeBar::showAlert(int blinks, int durationMs) {
    // An alert blinks at least once, so that it ends and goes.
    blinks = std::max(blinks, 1);
    const int duration = std::max(durationMs, 0);
    lastAlertBlinks_ = blinks;
    lastAlertDuration_ = duration;
    SmartPtr<Sprite> alert(new Sprite(-76, 53, barImage("alert:game")));
    alert->setName("alert");
    alert->setAnchorMode(AnchorCenter);
    SmartPtr<Sprite> glow(new Sprite(0, 0, barImage("alert_glow:game")));
    glow->setName("alert_glow");
    glow->setAnchorMode(AnchorCenter);
    glow->setBlendMode(1);
    alert->addChild(glow.get());
    addChild(alert.get());
    const std::shared_ptr<ModifierRoot> root = levelAnimations();
    if (!root) return;
    alert->setAlpha(0.0f);
    glow->setAlpha(0.0f);
    const uint32_t phase = uint32_t(duration);
    // Fades the alert in over duration, blinks the glow the given number of times, fades the alert
    // out over duration and then marks it obsolete.
    root->add(ModifierAlpha::create(alert.get(), 1.0f, duration))
        ->add(ModifierBlink::create(glow.get(), 0.0f, 1.0f, phase, phase, 0, 0, blinks, easeInOut))
        ->add(ModifierAlpha::create(alert.get(), 0.0f, duration))
        ->add(makeModifierObsolete(alert.get()));
}

void ChallengeBar::refresh() {
    ChallengeManager* manager = currentManager();
    if (!manager) return;
    Challenge& challenge = *manager->getChallenge();
    const bool shows = challenge.showsBar();
    // With the bar off, the text is tagged once (tag 0 becomes 1) and the fill is hidden, even
    // when a later check returns early.
    if (text_ && !shows) {
        if (text_->getTag() == 0) text_->setTag(1);
        if (fill_) fill_->setVisible(false);
    }
    if (!fill_) return;
    fill_->setVisible(shows);
    if (gutter_) gutter_->setVisible(shows);
    if (!shows) return;

    const float f = std::clamp(manager->progressFraction(), 0.0f, 1.0f);
    const int goal = challenge.goal();
    // One bracket for each step between 0 and the goal: goal 5 gives 4 brackets; a goal above
    // kMaxBrackets + 1, or no gutter, gives none.
    const int n = goal >= 2 ? goal - 1 : 0;
    const int wanted = n >= 1 && n <= kMaxBrackets && gutter_ ? n : 0;
    // The brackets are made once and laid out again on every refresh.
    while (brackets_.size() < wanted) {
        SmartPtr<Sprite> bracket(new Sprite(0, 0, barImage("challenge_bracket:game")));
        bracket->setAnchorMode(AnchorCenter);
        gutter_->addChild(bracket.get());
        brackets_.pushBack(bracket);
    }
    while (brackets_.size() > wanted) {
        brackets_[brackets_.size() - 1]->setObsolete(true);
        brackets_.popBack();
    }
    if (wanted > 0) {
        const float arc = number("arc"), radius = number("radius");
        // Brackets are evenly spaced with a gap at each end: arc 2 and n 4 give step 0.4, and the
        // brackets sit at -0.6, -0.2, 0.2 and 0.6 around -pi/2.
        const float step = arc / float(n + 1), start = -arc / 2 - kHalfPi;
        // Empty brackets shrink once their count passes 20; a count of 25 gives 1 - 5/25 = 0.8.
        const float emptyScale = 1.0f - float(std::max(n - 20, 0)) / 25.0f;
        for (int i = 0; i < n; ++i) {
            Sprite* bracket = brackets_[i].get();
            const float angle = start + float(i + 1) * step;
            bracket->setPosition(PointF(std::cos(angle) * radius, std::sin(angle) * radius));
            bracket->setRotation(angle + kHalfPi);
            // A bracket fills only when progress is strictly past its mark: with n 4 the marks are
            // 0.2, 0.4, 0.6 and 0.8, so f 0.4 fills only the first.
            const bool full = f > float(i + 1) / float(n + 1);
            GameNode* holder = full ? static_cast<GameNode*>(fill_.get()) : gutter_.get();
            // A bracket changes its picture only when it changes sides.
            if (bracket->getParent() != holder) {
                bracket->setImage(barImage(full ? "challenge_bracket_full:game" : "challenge_bracket:game"));
                holder->addChild(bracket);
            }
            bracket->setScaleX(full ? 1.0f : emptyScale);
        }
    }
    fill_->setProgress(f);
}
