#pragma once
// RoamingScene: Lua class "RoamingScene" on "SceneEx",
// created by that name through the game's class registry.

#include "app/scene_ex.h"
#include "script/object_factory.h"

class RoamingScene : public SceneEx {
public:
    RoamingScene();
    static void registerLuaClass(Kesh::LuaState* state);
    using RoamingSceneFactory = Kesh::NodeFactory<RoamingScene>;
};
