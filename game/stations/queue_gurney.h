#pragma once
// QueueGurney: Lua class "QueueGurney" on "QueueChair",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "stations/queue_chair.h"

class QueueGurney : public QueueChair {
public:
    QueueGurney();
    static void registerLuaClass(Kesh::LuaState* state);
    using QueueGurneyFactory = Kesh::NodeFactory<QueueGurney>;
};
