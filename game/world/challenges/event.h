#pragma once
// Event: the shift's scripted event (Lua class "Event" on "LuaObject",
// created by that name through the game's class registry). What it does is
// its script's: the level ticks it while the shift can be played (its
// "onTick"(dt)), lets it set the shift's challenge up ("setupChallenge")
// before the challenge starts, and calls its "onInitialized",
// "onProductsInitialized" and "onShiftStart" as the level gets ready. The
// class binds "onStep" and "getProductNames", which do nothing, and
// "onClick", which answers false.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Event : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    Event();
    static void registerLuaClass(Kesh::LuaState* state);

    // The script's "onTick"(dt), when it has one.
    void tick(int dt);
    // The script's "setupChallenge", when it has one.
    void setupChallenge();
};
