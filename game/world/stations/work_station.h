#pragma once
// WorkStation: Lua class "WorkStation" on "Station",
// created by that name through the game's class registry.

#include "game/world/stations/station.h"
#include "script/object_factory.h"

class WorkStation : public Station {
public:
    WorkStation();
    static void registerLuaClass(Kesh::LuaState* state);
};
