#pragma once
// CallTask: Lua class "CallTask" on "Task",
// created by that name through the game's class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class CallTask : public Task {
public:
    CallTask();
    static void registerLuaClass(Kesh::LuaState* state);
};
