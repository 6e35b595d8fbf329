#pragma once
// WorkTask: Lua class "WorkTask" on "Task",
// created by that name through the game's class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class WorkTask : public Task {
public:
    WorkTask();
    static void registerLuaClass(Kesh::LuaState* state);
};
