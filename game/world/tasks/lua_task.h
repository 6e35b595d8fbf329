#pragma once
// LuaTask: Lua class "LuaTask" on "Task",
// created by that name through the game's class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class LuaTask : public Task {
public:
    LuaTask();
    static void registerLuaClass(Kesh::LuaState* state);
};
