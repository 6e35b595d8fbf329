#pragma once
// TaskSystem: Lua class "TaskSystem" on "GameNode",
// created by that name through the game's class registry.

#include "levels/level_task_system.h"
#include "script/object_factory.h"

class TaskSystem : public LevelTaskSystem {
public:
    TaskSystem();
    static void registerLuaClass(Kesh::LuaState* state);
    using TaskSystemFactory = Kesh::NodeFactory<TaskSystem>;
};
