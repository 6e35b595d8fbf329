#pragma once
// GameScene: Lua class "GameScene" on "SceneEx",
// created by that name through the game's class registry.

#include "app/scene_ex.h"
#include "script/object_factory.h"

class GameScene : public SceneEx {
public:
    GameScene();
    static void registerLuaClass(Kesh::LuaState* state);
    using GameSceneFactory = Kesh::NodeFactory<GameScene>;
};
