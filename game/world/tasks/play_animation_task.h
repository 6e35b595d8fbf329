#pragma once
// PlayAnimationTask: Lua class "PlayAnimationTask" on "Task",
// created by that name through the game's class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class PlayAnimationTask : public Task {
public:
    PlayAnimationTask();
    static void registerLuaClass(Kesh::LuaState* state);
};
