#pragma once
// ExitTask: Lua class "ExitTask" on "WorkTask",
// created by that name through the game's class registry.

#include "game/world/tasks/work_task.h"
#include "script/object_factory.h"

class ExitTask : public WorkTask {
public:
    ExitTask();
    static void registerLuaClass(Kesh::LuaState* state);
};
