#pragma once
// QueueGurney: Lua class "QueueGurney" on "QueueChair",
// created by that name through the game's class registry.

#include "game/world/stations/queue_chair.h"
#include "script/object_factory.h"

class QueueGurney : public QueueChair {
public:
    QueueGurney();
    static void registerLuaClass(Kesh::LuaState* state);
};
