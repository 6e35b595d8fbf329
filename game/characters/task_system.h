#pragma once
// TaskSystem: Lua class "TaskSystem" on "GameNode",
// created by that name through the game's class registry.

#include "nodes/game_node.h"
#include "script/object_factory.h"

class TaskSystem : public Kesh::GameNode {
public:
    TaskSystem();
    static void registerLuaClass(Kesh::LuaState* state);
    using TaskSystemFactory = Kesh::NodeFactory<TaskSystem>;
};
