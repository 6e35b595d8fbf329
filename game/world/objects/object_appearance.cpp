// How the object looks and sounds apart from its stock: the highlight
// states with their sound and cursor, the glow and its additive pass, the
// idle animations, and the message balloons hung over it.

#include <algorithm>

#include "game/sprites/balloon_dialog.h"
#include "game/world/level/game_level.h"
#include "game/world/objects/object.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/work_task.h"
#include "geometry/random.h"
#include "graphics/graphics.h"
#include "modifiers/modifier_blink.h"
#include "script/application.h"
#include "script/lua_class.h"
#include "script/lua_safe.h"
#include "window/game_window.h"

using namespace Kesh;

namespace {

// The glow of a highlighted or pressed object.
constexpr float kHoverGlow = 0.5f;
// A full change of the glow, from 0 to 1, takes this many milliseconds.
constexpr float kGlowRampMs = 200.0f;
// Draws of an idle entry that differs from the last before the next entry
// is taken instead (the random source never repeats that long in practice).
constexpr int kIdleDraws = 64;

// The level's shared blink value, 0 without a level or blink.
float levelBlinkValue(BaseLevel* level) {
    const std::shared_ptr<ModifierBlink>& blink = level ? level->getHighlightPulse() : nullptr;
    return blink ? blink->getCurrentValue() : 0.0f;
}

// Whether the current level is a shift level whose shift is not running.
bool shiftIsNotRunning() {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    return level && level->getPhase() != GameLevel::kPhaseShift;
}

// The object's "idleAnimations", from its table or its classes (what the
// classes lack of it kept per class: a delay runs out often).
LuaVar idleAnimationsOf(const LuaVar& table) {
    static const char* const keys[] = {"idleAnimations"};
    static ClassChainAbsences absences;
    LuaVar entries;
    if (table.isTable()) table.getFields(keys, 1, &entries, &absences);
    return entries;
}

// Whether the hero has work pending at the object. Out of line: the glow's
// target is worked out for every object every frame, and most levels'
// objects get there without a hero's work to look for.
[[gnu::noinline]] bool heroComesTo(Object* hero, const Object& object) {
    TaskSystem* system = object.getTaskSystem();
    if (!system) return false;
    const Object* self = &object;
    return system->findPendingTaskOf(hero, [self](Task* task) {
        auto* work = dynamic_cast<WorkTask*>(task);
        return work && work->getWorkObject() == self;
    }) != nullptr;
}

}  // namespace

// --- highlight, selection and input flags ----------------------------------------------------

float Object::soundPan(float screenX, float viewWidth) {
    float c = screenX / viewWidth;
    if (!(c <= 1)) c = 1;  // also an undefined fraction
    if (c <= 0) c = 0;
    return c * 0.85f * 2 - 0.85f;
}

float Object::soundPan() { return soundPanInView(getScreenX()); }

float Object::soundPanInView(float screenX) {
    Application* app = Application::instance;
    const float width = app && app->getWindow() ? app->getWindow()->getUnitWidth() : 1024.0f;
    return soundPan(screenX, width);
}

void Object::playPanned(const utf8string& sound) { playSound(sound, 1, soundPan(), 1); }

void Object::setHighlightState(int state) {
    if (state == highlightState_) return;
    highlightState_ = state;
    if (state == 1 && !highlightSound_.empty()) playPanned(highlightSound_);
    updateAppearance();
}

void Object::setHighlighted(bool on) {
    if (on == (highlightState_ == 1)) return;
    highlightState_ = on ? 1 : 0;
    updateAppearance();
}

void Object::setDown(bool on) {
    if (on == (highlightState_ == 2)) return;
    highlightState_ = on ? 2 : 0;
    updateAppearance();
}

void Object::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    updateAppearance();
}

void Object::setClickable(bool clickable) {
    if (clickable == clickable_) return;
    clickable_ = clickable;
    updateAppearance();
}

void Object::updateAppearance() {
    cursorRequest_.setActive(inputActive() && (highlightState_ == 1 || highlightState_ == 2) && clickable());
}

void Object::resetInputState() { cursorRequest_.setActive(false); }

void Object::setCursorType(const utf8string& name) {
    const int kind = cursorKindByName(name.c_str());
    if (kind >= CursorKind::Arrow && kind <= CursorKind::None) cursorRequest_.setCursor(kind);
}

// --- the glow ----------------------------------------------------------------------------------

float Object::glowTarget() const {
    BaseLevel* level = BaseLevel::getCurrent();
    if (level && level->getStoryDepth() > 0) return 0;
    if (selected_ || blinkLikeProduct_) return levelBlinkValue(level);
    if (highlightState_ == 1 || highlightState_ == 2) return kHoverGlow;
    Object* hero = level ? level->getHero() : nullptr;
    return hero && heroComesTo(hero, *this) ? levelBlinkValue(level) : 0;
}

void Object::stepGlow(int dt) {
    highlightTargetAlpha_ = glowTarget();
    const float step = float(dt) / kGlowRampMs;
    if (highlightAlpha_ < highlightTargetAlpha_)
        highlightAlpha_ = std::min(highlightAlpha_ + step, highlightTargetAlpha_);
    else if (highlightAlpha_ > highlightTargetAlpha_)
        highlightAlpha_ = std::max(highlightAlpha_ - step, highlightTargetAlpha_);
}

void Object::drawSprite(Graphics* graphics) {
    SpriteExt::drawSprite(graphics);
    if (!doHighlight_ || !(highlightAlpha_ > 0)) return;
    const int blendMode = graphics->blendMode;
    const float alpha = graphics->color.a;
    graphics->setBlendMode(1);
    graphics->setAlpha(alpha * highlightAlpha_);
    SpriteExt::drawSprite(graphics);
    graphics->setAlpha(alpha);
    graphics->setBlendMode(blendMode);
}

// --- idle animations -------------------------------------------------------------------------

void Object::resetIdleTimer() {
    idleTimer_.setActive(true);
    const int maximum = int(LuaSafe::truncateToInt(calcValue("idleAnimTimeoutMax", 0)));
    const int minimum = int(LuaSafe::truncateToInt(calcValue("idleAnimTimeoutMin", 0)));
    idleTimer_.setDuration(Random::game().nextInt(minimum, maximum));
    idleTimer_.reset();
}

LuaVar Object::validIdleAnimations() {
    LuaVar valid = luaTable.get("validIdleAnimations");
    const utf8string base = getBase();
    const LuaVar previousBase = luaTable.get("previousIdleBase");
    if (valid.isTable() && previousBase.isString() && previousBase.toString() == base) return valid;
    lastIdleIndex_ = -1;
    luaTable.rawSetField("previousIdleBase", LuaVar(luaTable.getState(), base));
    valid = luaTable.newTable();
    luaTable.rawSetField("validIdleAnimations", valid);
    const LuaVar entries = luaTable.get("idleAnimations");
    for (auto it = entries.begin(); !it.atEnd(); ++it) {
        if (!it.value.isTable()) continue;
        const LuaVar name = it.value.get("a");
        if (name.isString() && canPlayAnimation(name.toString())) valid.append(it.value);
    }
    return valid;
}

void Object::updateIdleAnimation(int dt) {
    if (!playIdleAnimations_ || !idleTimer_.isActive() || currentAnimation().getCycles() != 0) return;
    BaseLevel* level = BaseLevel::getCurrent();
    TaskSystem* system = level ? level->getTaskSystem() : nullptr;
    if (system && system->isActorInAnimation(this)) return;
    idleTimer_.update(dt);
    if (idleTimer_.expired()) idleDelayOver();
}

// Out of line: the step above runs for every object every frame, this
// about once in four seconds.
[[gnu::noinline]] void Object::idleDelayOver() {
    resetIdleTimer();
    if (!idleAnimationsOf(luaTable).isTable() || shiftIsNotRunning()) return;

    const LuaVar valid = validIdleAnimations();
    const int n = valid.length();
    if (n <= 0) return;
    Random& random = Random::game();
    int index = random.nextInt(0, n) + 1;
    for (int draw = 1; n > 2 && index == lastIdleIndex_; ++draw)
        index = draw < kIdleDraws ? random.nextInt(0, n) + 1 : index % n + 1;
    lastIdleIndex_ = index;

    const LuaVar entry = valid.get(index);
    if (!entry.isTable()) return;
    const LuaVar frameTime = entry.get("f"), cycles = entry.get("c"), sound = entry.get("s");
    if (sound.isString() && !sound.toString().empty()) playPanned(sound.toString());
    playAnimationNamed(entry.get("a").toString(), cycles.isNumber() ? int(LuaSafe::truncateToInt(cycles.toNumber())) : 1,
                       Animation::Default, frameTime.isNumber() ? float(frameTime.toNumber()) : -1.0f, false);
}

// --- message balloons --------------------------------------------------------------------------

void Object::setMessageDialogs(const LuaVar& dialogs) {
    luaTable.rawSetField("messageDialogs", dialogs);
    balloonsAssigned_ = true;
}

void Object::calcMessagePosition() {
    // The object's own balloons, read without the class chain: this runs
    // at every move.
    if (!balloonsAssigned_) return;
    if (messageDialogsKey_.getState() != luaTable.getState())
        messageDialogsKey_ = LuaVar(luaTable.getState(), "messageDialogs");
    if (!luaTable.rawFieldIsTable(messageDialogsKey_)) return;
    const LuaVar dialogs = luaTable.rawGetField("messageDialogs");
    const PointF point = localTopCenter() + PointF(0, 6);
    for (auto it = dialogs.begin(); !it.atEnd(); ++it)
        if (auto* balloon = dynamic_cast<BalloonDialog*>(it.value.toCppObject())) balloon->pointTo(this, point);
}

