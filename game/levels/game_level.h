#pragma once
// GameLevel: Lua class "GameLevel" on "BaseLevel",
// created by that name through the game's class registry.

#include "levels/base_level.h"
#include "script/object_factory.h"

class GameLevel : public BaseLevel {
public:
    GameLevel();
    static void registerLuaClass(Kesh::LuaState* state);
    using GameLevelFactory = Kesh::NodeFactory<GameLevel>;
};
