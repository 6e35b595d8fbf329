#pragma once
// QueueStation: Lua class "QueueStation" on "Station",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "stations/station.h"

class QueueStation : public Station {
public:
    QueueStation();
    static void registerLuaClass(Kesh::LuaState* state);
    using QueueStationFactory = Kesh::NodeFactory<QueueStation>;
};
