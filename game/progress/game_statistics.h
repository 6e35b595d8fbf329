#pragma once
// GameStatistics: the counters a profile keeps over all its games. Lua
// class "GameStatistics" on "LuaObject", created by that name through the
// game's class registry.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class GameStatistics : public Kesh::LuaObject, public Kesh::BaseObject {
public:
    GameStatistics();

    // The distance the hero has walked, in level units.
    float pixelsTraveled = 0;
    // The entertainments of patients that ended.
    int patientsEntertained = 0;

    // pixelsTraveled in metres through the Lua global "pixelsPerMeter"
    // (read again while the one read last is at most 1); 0 while the global
    // is missing, not a number or not above 0, so that no distance counts
    // as walked without end.
    float getMetersTraveled();

    static void registerLuaClass(Kesh::LuaState* state);

private:
    float cachedPixelsPerMeter_ = 0;
};
