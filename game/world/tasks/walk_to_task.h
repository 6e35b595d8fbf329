#pragma once
// WalkToTask: Lua class "WalkToTask" on "Task",
// created by that name through the game's class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class WalkToTask : public Task {
public:
    WalkToTask();
    static void registerLuaClass(Kesh::LuaState* state);
};
