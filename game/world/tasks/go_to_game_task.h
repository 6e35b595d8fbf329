#pragma once
// GoToGameTask: Lua class "GoToGameTask" on "Task",
// created by that name through the game's class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class GoToGameTask : public Task {
public:
    GoToGameTask();
    static void registerLuaClass(Kesh::LuaState* state);
};
