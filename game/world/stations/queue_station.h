#pragma once
// QueueStation: Lua class "QueueStation" on "Station",
// created by that name through the game's class registry.

#include "game/world/stations/station.h"
#include "script/object_factory.h"

class QueueStation : public Station {
public:
    QueueStation();
    static void registerLuaClass(Kesh::LuaState* state);
};
