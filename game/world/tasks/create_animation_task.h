#pragma once
// CreateAnimationTask: Lua class "CreateAnimationTask" on "Task",
// created by that name through the game's class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class CreateAnimationTask : public Task {
public:
    CreateAnimationTask();
    static void registerLuaClass(Kesh::LuaState* state);
};
