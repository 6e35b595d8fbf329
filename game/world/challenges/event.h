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
// handled the input (a missing or failing one handles nothing). The class
// binds "onStep" and "getProductNames", which do nothing, and "onClick",
// which answers false.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Object;

class Event : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    Event();
    static void registerLuaClass(Kesh::LuaState* state);

    // The script's "onTick"(dt), when it has one.
    void tick(int dt);
    // The script's "setupChallenge", when it has one.
    void setupChallenge();
    // The script's answer; "onMouseMoved" only when its table holds a true
    // value there.
    bool onMouseMoved(float x, float y, bool leftHeld);
    bool onMouseDown(float x, float y);
    bool onClick(Object* object);
    bool onMouseUp(float x, float y);
};
