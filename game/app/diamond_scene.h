#pragma once
// DiamondScene: Lua class "DiamondScene" on "RoamingScene",
// created by that name through the game's class registry.

#include "app/roaming_scene.h"
#include "script/object_factory.h"

class DiamondScene : public RoamingScene {
public:
    DiamondScene();
    static void registerLuaClass(Kesh::LuaState* state);
    using DiamondSceneFactory = Kesh::NodeFactory<DiamondScene>;
};
