#pragma once
// QueueTask: Lua class "QueueTask" on "WorkTask",
// created by that name through the game's class registry.

#include "game/world/tasks/work_task.h"
#include "script/object_factory.h"

class QueueTask : public WorkTask {
public:
    QueueTask();
    static void registerLuaClass(Kesh::LuaState* state);
};
