#pragma once
// GoToAreaTask: Lua class "GoToAreaTask" on "Task",
// created by that name through the game's class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class GoToAreaTask : public Task {
public:
    GoToAreaTask();
    static void registerLuaClass(Kesh::LuaState* state);
};
