#pragma once
// Hints: Lua class "Hints" on "GameNode",
// created by that name through the game's class registry.

#include "nodes/game_node.h"
#include "script/object_factory.h"

class Hints : public Kesh::GameNode {
public:
    Hints();
    static void registerLuaClass(Kesh::LuaState* state);
    using HintsFactory = Kesh::NodeFactory<Hints>;
};
