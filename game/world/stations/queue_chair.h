#pragma once
// QueueChair: Lua class "QueueChair" on "Station",
// created by that name through the game's class registry.

#include "game/world/stations/station.h"
#include "script/object_factory.h"

class QueueChair : public Station {
public:
    QueueChair();
    static void registerLuaClass(Kesh::LuaState* state);
};
