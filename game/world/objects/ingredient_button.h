#pragma once
// IngredientButton: the level's ingredient dispenser, from which the
// heroine takes an ingredient onto her tray (Lua class "IngredientButton" on
// "Object", created by that name through the game's class registry).
//
// It lives through four states, "inactive" (hidden), "prepare" (for the
// value "prepareDuration" ms), "available" (clickable, for
// "nrOfTurnsAvailable" periods of "decayDelay" ms) and "decay" (for
// "decayDuration" ms), each following the one before when the state timer
// runs out. Entering a state raises the script's "onDeactivate",
// "onStartPreparing", "onBecomeAvailable" or "onDecay" (with whether the
// timer caused it) and plays the sounds its table names ("prepareLoop" or
// "prepareSound", "availableSound", "decayLoop" or "decaySound" with
// "decaySoundVolume" and "decaySoundPitch"); a decay tells the shift's
// challenge its "ingredientName". The state timer stands still while work
// is pending at the dispenser or an ingredient taken from it lies on the
// work character's tray; when such an ingredient is gone, a dispenser whose
// table says "deactivateOnWorkCancel" turns inactive. Each frame it runs the
// script's "updateStatusObjects"(fraction of the state).
//
// A restock timer adds one to the stock for each interval passed (paced by
// the value "restockIntervalMultiplier"), never beyond the stock's limit.
// The picture's frame may follow the highlight state and the displayed
// stock; while its stock is empty it may vanish and refuse clicks, and hide
// its counter; pressed it shrinks about its centre; its click area may be
// its picture grown by 8 units. Both timers run only while the current shift
// level can be played and no minigame is open.
//
// "throwCopy" flies a copy of the picture to the tray or another node on an
// arc (ingredient_button_throw.cpp).

#include <memory>

#include "game/sprites/timer.h"
#include "game/world/objects/object.h"
#include "modifiers/modifier.h"
#include "script/object_factory.h"

class IngredientButton : public Object {
public:
    enum State { kInactive = 0, kPrepare = 1, kAvailable = 2, kDecay = 3 };
    // The states' Lua names in order, closed by null.
    static const char* const kStateNames[];

    // Clickable and "available"; its introduction text "NEW_PRODUCT"; drawn
    // at whole units.
    IngredientButton();
    ~IngredientButton() override;
    static void registerLuaClass(Kesh::LuaState* state);

    // Object's setup, then the appearance.
    void setup(const Kesh::LuaVar& table) override;
    // Nothing while hidden because empty.
    void draw(Kesh::Graphics* graphics) override;
    // Object's tick, then the two timers (see the class comment) and the
    // counter's visibility.
    void tick(int dt) override;
    // Clickable and taking input, and not hidden because empty.
    bool clickable() override;
    // Shrunk about the picture's centre while down, by mouseDownScale
    // below 1.
    void drawSprite(Kesh::Graphics* graphics) override;
    // With the large click area: the picture's box grown by 8 units on each
    // side (the far edges not included); no picture, no hit.
    bool def_isInside(float x, float y) override;
    // Not used in the play: inactive, without sounds.
    void setUsedInGameplay(bool used) override;
    // Object's appearance, then the frame rule.
    void updateAppearance() override;

    // The one change of state (see the class comment). Entering the state
    // it is in plays no sound but runs everything else again.
    void enterState(State state, bool byTimer, bool playSounds);
    // A state name, or {name, playSounds}; anything else changes nothing.
    void setIngredientState(const Kesh::LuaVar& value);
    State getState() const { return state_; }
    const char* getStateName() const { return kStateNames[state_]; }
    // A stock limit above 0 and a displayed stock of 0 or less.
    bool isEmpty();
    // No stock limit, or some stock (not the displayed one).
    bool checkStock();
    // A step that raises the displayed stock by n, added to the modifier;
    // the step added, or empty without a modifier.
    Kesh::ModifierPtr animateIncDisplayStock(int n, Kesh::Modifier* modifier);

    // --- the throw (ingredient_button_throw.cpp) ---------------------------------------
    struct Throw {
        // The step that removes the copy when it lands, and the copy.
        Kesh::ModifierPtr landing;
        Kesh::SmartPtr<SpriteExt> copy;
    };
    // The Lua "throwCopy" argument read (a node, a modifier, a table
    // {x, y, node, reverse, modifier, landing sound}, or nothing), then
    // startThrow; {mod = landing step, ing = copy}, or nil when no throw
    // could start.
    Kesh::LuaVar throwCopy(const Kesh::LuaVar& argument);
    // A copy of the picture under target (by default the dispenser's
    // parent) flies in "throwDuration" ms (default the Lua global
    // "globalThrowDuration") from where it stands to end (reverse: from end
    // to the dispenser) on an arc 220 units high, turning upright and back
    // to scale 1, with "food_to_tray:sound" at the start and the landing
    // sound at the end, under parent (by default the level's animation
    // root). Nothing (an empty throw) without a parent node for the copy,
    // a target or a modifier to run under.
    Throw startThrow(Kesh::GameNode* target, const Kesh::PointF& end, bool reverse, Kesh::Modifier* parent,
                     const Kesh::utf8string& landingSound);

    // --- fields ------------------------------------------------------------------------
    Timer& getRestockTimer() { return *restockTimer_; }
    Timer& getStateTimer() { return *stateTimer_; }
    float getMouseDownScale() const { return mouseDownScale_; }
    void setMouseDownScale(float scale) { mouseDownScale_ = scale; }
    bool getMatchMouseFrame() const { return matchMouseFrame_; }
    void setMatchMouseFrame(bool on) { matchMouseFrame_ = on; }
    bool getMatchStockFrame() const { return matchStockFrame_; }
    void setMatchStockFrame(bool on) { matchStockFrame_ = on; }
    bool getHideWhenStockEmpty() const { return hideWhenStockEmpty_; }
    void setHideWhenStockEmpty(bool on) { hideWhenStockEmpty_ = on; }
    bool getHideStockIndicatorWhenEmpty() const { return hideStockIndicatorWhenEmpty_; }
    void setHideStockIndicatorWhenEmpty(bool on) { hideStockIndicatorWhenEmpty_ = on; }
    bool isTrayIngredientPending() const { return trayIngredientPending_; }
    bool getUseLargeClickArea() const { return useLargeClickArea_; }
    void setUseLargeClickArea(bool on) { useLargeClickArea_ = on; }
    int getNrOfTurnsAvailable() const { return nrOfTurnsAvailable_; }
    void setNrOfTurnsAvailable(int turns) { nrOfTurnsAvailable_ = turns; }
    int getNrOfTurnsActiveLeft() const { return nrOfTurnsActiveLeft_; }

private:
    // The state timer's step of the frame (see the class comment).
    void stepStateTimer(int dt);
    // The restock timer's step of the frame.
    void stepRestock(int dt);
    // The object value, truncated to whole milliseconds.
    int wholeValue(const char* name, float defaultValue);
    // The sound the table names under key, once, panned by the place on
    // screen; nothing when it names none.
    bool playNamedSound(const char* key, float volume, float pitch);
    // The sound the table names under key, looped; nothing when none.
    bool loopNamedSound(const char* key);
    // Raises the script's callback with one argument.
    void raise(const char* name, const Kesh::LuaVar& argument);

    std::shared_ptr<Timer> restockTimer_ = std::make_shared<Timer>(0, false);
    std::shared_ptr<Timer> stateTimer_ = std::make_shared<Timer>(0, true);
    State state_ = kAvailable;
    float mouseDownScale_ = 0.9f;
    bool matchMouseFrame_ = false;
    bool matchStockFrame_ = false;
    bool hideWhenStockEmpty_ = false;
    bool hideStockIndicatorWhenEmpty_ = false;
    bool trayIngredientPending_ = false;
    bool useLargeClickArea_ = true;
    int nrOfTurnsAvailable_ = 1;
    int nrOfTurnsActiveLeft_ = 1;
};
