#pragma once
// GoToAnimationTask: Lua class "GoToAnimationTask" on "Task",
// created by that name through the game's class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class GoToAnimationTask : public Task {
public:
    GoToAnimationTask();
    static void registerLuaClass(Kesh::LuaState* state);
};
