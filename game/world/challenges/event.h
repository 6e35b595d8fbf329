#pragma once
// Event: the shift's scripted event (Lua class "Event" on "LuaObject",
// created by that name through the game's class registry). What it does is
// its script's: the level ticks it while the shift can be played (its
// "onTick"(dt)), lets it set the shift's challenge up ("setupChallenge")
// before the challenge starts, and calls its "onInitialized",
// "onProductsInitialized" and "onShiftStart" as the level gets ready. The
// level offers it the player's mouse before anyone else: its script's
// "onMouseMoved"(x, y, left button held), "onMouseDown"(x, y),
// "onClick"(object) and "onMouseUp"(x, y), each answering whether it
// handled the input. "onMouseMoved" is asked only when the table holds it;
// "onMouseDown" and "onMouseUp" always, so that a script without them
// hears of it through its error report (the answer then counts as false).
// The class binds "onStep" and "getProductNames", which do nothing, and
// "onClick", which answers false.
//
// The inactivity warning: from the share of the shift given by the setup's
// "inactivityWarningFraction" on (none: never), each frame asks the
// script's "getProgress"() and, while that is at most
// "inactivityWarningProgress" (0), calls "onInactivity"(share of the shift)
// until it answers true once; then the warning is spent for good.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Object;

class Event : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    Event();
    static void registerLuaClass(Kesh::LuaState* state);
    // The setup of Lua objects, then the two warning values, each taken
    // when it is a number.
    void setup(const Kesh::LuaVar& table) override;

    // The script's "onTick"(dt), when it has one; then the inactivity
    // warning (only with a current shift level).
    void tick(int dt);
    // The script's "setupChallenge", when it has one.
    void setupChallenge();
    // The script's answer; "onMouseMoved" only when its table holds a true
    // value there.
    bool onMouseMoved(float x, float y, bool leftHeld);
    bool onMouseDown(float x, float y);
    bool onClick(Object* object);
    bool onMouseUp(float x, float y);

    // Below 0: no warning (none set up, or spent).
    float getInactivityWarningFraction() const { return warningFraction_; }
    float getInactivityWarningProgress() const { return warningProgress_; }

private:
    void checkInactivity();

    float warningFraction_ = -1.0f;
    float warningProgress_ = 0.0f;
};
