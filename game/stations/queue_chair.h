#pragma once
// QueueChair: Lua class "QueueChair" on "Station",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "stations/station.h"

class QueueChair : public Station {
public:
    QueueChair();
    static void registerLuaClass(Kesh::LuaState* state);
    using QueueChairFactory = Kesh::NodeFactory<QueueChair>;
};
