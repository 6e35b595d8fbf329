#pragma once
// DirectionTask: Lua class "DirectionTask" on "Task",
// created by that name through the game's class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class DirectionTask : public Task {
public:
    DirectionTask();
    static void registerLuaClass(Kesh::LuaState* state);
};
