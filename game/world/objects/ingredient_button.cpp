/*
 * Drives the ingredient dispenser each frame. tick calls stepStateTimer, which moves state_
 * through enterState when the state timer runs out, and stepRestock, which adds stock from the
 * restock timer. enterState resets clickability, visibility and the state timer, then applies the
 * new state's rules. state_, nrOfTurnsActiveLeft_ and trayIngredientPending_ are shared between
 * these steps. Drawing, clicking and the frame choice read the stock through isEmpty.
 * registerLuaClass exposes these fields and calls to scripts.
 */
#include "game/world/objects/ingredient_button.h"

#include <algorithm>
#include <cstring>

#include "game/world/challenges/challenge.h"
#include "game/world/characters/character.h"
#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/stations/tray.h"
#include "graphics/graphics.h"
#include "modifiers/modifier_calls.h"
#include "script/lua_binding.h"

using namespace Kesh;

// The index of each name equals its State value, so getStateName indexes the array directly, and
// the null lets setIngredientState scan it without a count.
const char* const IngredientButton::kStateNames[] = {"inactive", "prepare", "available", "decay", nullptr};

IngredientButton::IngredientButton() {
    setLuaClass("IngredientButton");
    setClickable(true);
    // No sound is played, and because state_ already starts as kAvailable the call only sets up
    // the available state's timer and clickability.
    enterState(kAvailable, false, false);
    setIntroductionTextId("NEW_PRODUCT");
    setFlag(RoundPos, true);
}

IngredientButton::~IngredientButton() = default;

void IngredientButton::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Object>(state, "IngredientButton", "Object");
    // If the class table could not be registered, no accessors are bound.
    if (!cls.isTable()) return;
    using B = IngredientButton;
    LuaClassBinder<B> binder(state, cls);
    binder.getter("restockActive", [](B* b) { return b->getRestockTimer().isActive(); });
    binder.getter("restockInterval", [](B* b) { return int(b->getRestockTimer().getDuration()); });
    binder.getter("state", [](B* b) { return utf8string(b->getStateName()); });
    binder.getter("timer", [](B* b) -> LuaObject* { return &b->getStateTimer(); });
    binder.getter("mouseDownScale", [](B* b) { return b->getMouseDownScale(); });
    binder.getter("matchStockFrame", [](B* b) { return b->getMatchStockFrame(); });
    binder.getter("hideWhenStockEmpty", [](B* b) { return b->getHideWhenStockEmpty(); });
    binder.getter("hideStockIndicatorWhenEmpty", [](B* b) { return b->getHideStockIndicatorWhenEmpty(); });
    binder.getter("useLargeClickArea", [](B* b) { return b->getUseLargeClickArea(); });
    binder.getter("nrOfTurnsAvailable", [](B* b) { return b->getNrOfTurnsAvailable(); });
    binder.getter("nrOfTurnsActiveLeft", [](B* b) { return b->getNrOfTurnsActiveLeft(); });
    binder.setter("restockActive", [](B* b, bool on) { b->getRestockTimer().setActive(on); });
    binder.setter("restockInterval", [](B* b, int ms) { b->getRestockTimer().setDuration(ms); });
    binder.setter("state", [](B* b, LuaVar value) { b->setIngredientState(value); });
    binder.setter("mouseDownScale", [](B* b, float scale) { b->setMouseDownScale(scale); });
    binder.setter("matchMouseFrame", [](B* b, bool on) { b->setMatchMouseFrame(on); });
    binder.setter("matchStockFrame", [](B* b, bool on) { b->setMatchStockFrame(on); });
    binder.setter("hideWhenStockEmpty", [](B* b, bool on) { b->setHideWhenStockEmpty(on); });
    binder.setter("hideStockIndicatorWhenEmpty", [](B* b, bool on) { b->setHideStockIndicatorWhenEmpty(on); });
    binder.setter("useLargeClickArea", [](B* b, bool on) { b->setUseLargeClickArea(on); });
    binder.setter("nrOfTurnsAvailable", [](B* b, int turns) { b->setNrOfTurnsAvailable(turns); });
    binder.method("throwCopy", [](B* b, LuaVar argument) { return b->throwCopy(argument); });
    // The raw pointer is null when no modifier was given.
    binder.method("animateIncDisplayStock", [](B* b, int n, Modifier* modifier) -> LuaObject* {
        return b->animateIncDisplayStock(n, modifier).get();
    });
    binder.method("checkStock", [](B* b) { return b->checkStock(); });
    binder.method("setIngredientState", [](B* b, LuaVar value) { b->setIngredientState(value); });
}

void IngredientButton::setup(const LuaVar& table) {
    Object::setup(table);
    // The frame rule runs once the setup has set the image and flags it reads.
    updateAppearance();
}

// --- states ---------------------------------------------------------------------------

void IngredientButton::raise(const char* name, const LuaVar& argument) {
    // Without a Lua table nothing is raised, and a member that is not callable is skipped.
    if (luaTable.isTable()) luaMember(name).callMethodIfCallable(argument);
}

int IngredientButton::wholeValue(const char* name, float defaultValue) {
    return WholeNumbers::fromNumber(calcValue(name, defaultValue));
}

bool IngredientButton::playNamedSound(const char* key, float volume, float pitch) {
    const LuaVar sound = (*this)[key];
    if (!sound.isString()) return false;
    playSound(sound.toString(), volume, soundPan(), pitch);
    return true;
}

bool IngredientButton::loopNamedSound(const char* key) {
    const LuaVar sound = (*this)[key];
    if (!sound.isString()) return false;
    startLoopSample(sound.toString(), 1.0f, 0.0f, 1.0f);
    return true;
}

void IngredientButton::enterState(State state, bool byTimer, bool playSounds) {
    // Re-entering the current state still resets the timers and raises the callback, but stays
    // silent.
    if (state == state_) playSounds = false;
    trayIngredientPending_ = false;
    state_ = state;
    // These are the defaults for every state; the cases below override them.
    setVisible(true);
    setClickable(false);
    stateTimer_->setActive(true);
    const LuaVar timerCaused = LuaVar::fromBool(luaTable.getState(), byTimer);
    switch (state) {
    case kInactive:
        setVisible(false);
        stateTimer_->setActive(false);
        raise("onDeactivate", timerCaused);
        stopLoopSample();
        break;
    case kPrepare:
        stateTimer_->setDuration(wholeValue("prepareDuration", 0.0f));
        stateTimer_->reset();
        raise("onStartPreparing", timerCaused);
        stopLoopSample();
        if (playSounds && !loopNamedSound("prepareLoop")) playNamedSound("prepareSound", 1.0f, 1.0f);
        break;
    case kAvailable: {
        // The turn count is refilled each time the dispenser becomes available.
        nrOfTurnsActiveLeft_ = nrOfTurnsAvailable_;
        if (!LuaVar((*this)["preventClickable"]).isTrue()) setClickable(true);
        const int delay = wholeValue("decayDelay", 0.0f);
        stateTimer_->setDuration(delay);
        stateTimer_->reset();
        // A decayDelay of 0 or less stops the timer, so the dispenser stays available until a
        // script changes its state.
        stateTimer_->setActive(delay > 0);
        raise("onBecomeAvailable", timerCaused);
        stopLoopSample();
        if (playSounds) playNamedSound("availableSound", 1.0f, 1.0f);
        break;
    }
    case kDecay: {
        raise("onDecay", timerCaused);
        const int duration = wholeValue("decayDuration", 0.0f);
        stateTimer_->setDuration(duration);
        stateTimer_->reset();
        // A negative decayDuration stops the timer and decay lasts until changed from outside;
        // unlike decayDelay, 0 keeps the timer running.
        stateTimer_->setActive(duration >= 0);
        // A level without a challenge has nobody to tell.
        if (GameLevel* level = GameLevel::getCurrentGameLevel())
            if (const std::shared_ptr<Challenge> challenge = level->currentChallenge())
                challenge->onIngredientDecayStarted(LuaVar((*this)["ingredientName"]).toString());
        stopLoopSample();
        if (playSounds && !loopNamedSound("decayLoop")) {
            float volume = 1.0f, pitch = 1.0f;
            // Volume and pitch start at 1 and are read from the table.
            getFloat("decaySoundVolume", volume);
            getFloat("decaySoundPitch", pitch);
            playNamedSound("decaySound", volume, pitch);
        }
        break;
    }
    }
}

void IngredientButton::setIngredientState(const LuaVar& value) {
    LuaVar name = value;
    bool playSounds = true;
    // In the table form, element 1 is the name and an optional boolean at element 2 turns sounds
    // on or off.
    if (value.isTable()) {
        name = value.get(1);
        const LuaVar sounds = value.get(2);
        if (sounds.isBoolean()) playSounds = sounds.toBool();
    }
    // Non-string values and unknown names leave the state unchanged.
    if (!name.isString()) return;
    const std::string text = name.toString().bytes();
    for (int i = 0; kStateNames[i]; ++i)
        if (text == kStateNames[i]) {
            enterState(State(i), false, playSounds);
            return;
        }
}

void IngredientButton::setUsedInGameplay(bool used) {
    Object::setUsedInGameplay(used);
    // Becoming used again does not leave the inactive state.
    if (!used) enterState(kInactive, false, false);
}

// --- the frame ------------------------------------------------------------------------

void IngredientButton::tick(int dt) {
    Object::tick(dt);
    // Emptiness is read before the timers run, so a restock made this frame shows the counter only
    // on the next frame.
    const bool empty = isEmpty();
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // Both timers stand still without a current level, while it cannot be played, or while any
    // minigame is open.
    if (level && level->canPlay() && level->getOpenMinigames() <= 0) {
        stepStateTimer(dt);
        stepRestock(dt);
    }
    if (SpriteExt* counter = getStockSprite()) counter->setVisible(!(hideStockIndicatorWhenEmpty_ && empty));
}

void IngredientButton::stepStateTimer(int dt) {
    // Pending work at the dispenser freezes the timer before the tray is even checked.
    if (!stateTimer_->isActive() || workTaskCount() != 0) return;
    Character* worker = cpp_getWorkCharacter();
    GameLevel* level = GameLevel::getCurrentGameLevel();
    Tray* tray = level ? level->findTrayFor(worker) : nullptr;
    if (tray && tray->holdsIngredientFrom(worker, this)) {
        trayIngredientPending_ = true;
        return;
    }
    // The frame the ingredient leaves the tray is spent without advancing the timer.
    if (trayIngredientPending_) {
        if (LuaVar((*this)["deactivateOnWorkCancel"]).isTrue()) enterState(kInactive, false, true);
        trayIngredientPending_ = false;
        return;
    }
    stateTimer_->update(dt);
    if (stateTimer_->expired()) {
        // With nrOfTurnsAvailable 3, the first two expiries count down to 2 and 1 and restart the
        // timer, and the third reaches 0 and moves on to decay. The cycle then wraps from decay to
        // inactive, whose stopped timer waits for a script.
        if (state_ == kAvailable && --nrOfTurnsActiveLeft_ > 0)
            stateTimer_->reset();
        else
            enterState(State((state_ + 1) % 4), true, true);
    }
    // Early returns above skip this callback, so the status objects are not updated while the
    // timer is frozen.
    raise("updateStatusObjects", LuaVar::fromNumber(luaTable.getState(), stateTimer_->fraction()));
}

void IngredientButton::stepRestock(int dt) {
    if (!restockTimer_->isActive()) return;
    // The step saturates: a huge multiplier or frame counts as the longest
    // step a timer takes.
    const double multiplier = calcValue("restockIntervalMultiplier", 1.0f);
    // A multiplier of 2 turns a 16 ms frame into 32 ms of restock time.
    restockTimer_->update(WholeNumbers::fromNumber(multiplier * double(dt)));
    const int interval = restockTimer_->getDuration(), elapsed = restockTimer_->time();
    // An interval of 0 or less never restocks.
    if (interval <= 0 || elapsed <= interval) return;
    // Every whole interval passed, the remainder kept (an elapsed time of
    // exactly one interval waits for the next frame).
    int count = (elapsed - 1) / interval;
    restockTimer_->reset();
    restockTimer_->update(elapsed - count * interval);
    // Past the stock's limit a restock would change nothing.
    applyStockLimits();
    const ClampedCounter& stock = getStockCounter();
    // The smaller of stock and displayed stock sets the room. With max 5, stock 4 and display 3,
    // the room is 2, so a count of 3 becomes 2; a negative room gives 0.
    const int64_t room = int64_t(stock.maxValue) - std::min(stock.value, stock.displayValue);
    count = int(std::clamp<int64_t>(room, 0, count));
    for (int i = 0; i < count; ++i) {
        // Stock and displayed stock rise together one step at a time.
        incStock(1);
        incDisplayStock(1);
    }
}

// A stock limit of 0 or less means unlimited: never empty here, and always in stock for
// checkStock.
bool IngredientButton::isEmpty() { return maxStock() > 0 && getDisplayStock() <= 0; }

bool IngredientButton::checkStock() { return maxStock() <= 0 || getStock() > 0; }

ModifierPtr IngredientButton::animateIncDisplayStock(int n, Modifier* modifier) {
    // Nothing to hang the step on without a modifier.
    if (!modifier) return nullptr;
    // The weak reference makes the step do nothing if the button is destroyed before the modifier
    // runs it.
    WeakRef<IngredientButton> self(this);
    return modifier->add(ModifierFunction::create(this, [self, n]() {
        if (SmartPtr<IngredientButton> button = self.lock()) button->incDisplayStock(n);
    }));
}

// --- looks ----------------------------------------------------------------------------

void IngredientButton::updateAppearance() {
    Object::updateAppearance();
    const int frames = getFrameCount();
    // The rule needs an image, more than one frame, and at least one of the two match flags.
    if (!getImage() || frames <= 1 || !(matchMouseFrame_ || matchStockFrame_)) return;
    int64_t frame = matchMouseFrame_ ? getHighlightState() : 0;
    const int limit = maxStock();
    if (matchStockFrame_ && limit > 0) {
        // Each highlight state owns limit frames. Highlight 1, limit 5 and display stock 3 give
        // frame 8, or 7 when the empty frame is dropped because an empty button is hidden.
        frame = frame * limit + getDisplayStock();
        if (hideWhenStockEmpty_ && getDisplayStock() > 0) frame -= 1;
    }
    // The result is clamped into the image's frames, so a stock above the limit shows the last
    // frame.
    setFrame(int(std::clamp<int64_t>(frame, 0, frames - 1)));
}

void IngredientButton::draw(Graphics* graphics) {
    if (hideWhenStockEmpty_ && isEmpty()) return;
    Object::draw(graphics);
}

bool IngredientButton::clickable() {
    return getClickableFlag() && inputActive() && !(hideWhenStockEmpty_ && isEmpty());
}

void IngredientButton::drawSprite(Graphics* graphics) {
    const float s = mouseDownScale_;
    // Highlight state 2 is the pressed look. With a box 100 wide, anchor x 0 and scale 0.9, the
    // origin moves 5 units so the picture shrinks toward its centre rather than its anchor.
    if (graphics && getHighlightState() == 2 && s < 1.0f) {
        graphics->scaleX *= s;
        graphics->scaleY *= s;
        const RectangleF box = graphics->quad ? graphics->quad->getBounds() : RectangleF();
        graphics->moveOrigin((box.width * 0.5f - anchor.point.x) * (1.0f - s),
                             (box.height * 0.5f - anchor.point.y) * (1.0f - s));
    }
    Object::drawSprite(graphics);
}

bool IngredientButton::def_isInside(float x, float y) {
    if (!useLargeClickArea_) return Object::def_isInside(x, y);
    // A sprite without a drawn rectangle has nothing to click.
    const RectangleF box = quad ? quad->getBounds() : RectangleF();
    // The negated comparisons also reject NaN sizes.
    if (!(box.width > 0) || !(box.height > 0)) return false;
    const PointF local = screenToLocal(x, y);
    // dx and dy are measured from the box's corner moved 8 units up and left, so the hit area
    // extends 8 units beyond each side.
    const float dx = local.x - (box.x - 8.0f), dy = local.y - (box.y - 8.0f);
    return dx >= 0 && dx < box.width + 16.0f && dy >= 0 && dy < box.height + 16.0f;
}
