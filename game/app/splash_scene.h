#pragma once
// SplashScene: Lua class "SplashScene" on "SceneEx",
// created by that name through the game's class registry.

#include "app/scene_ex.h"
#include "script/object_factory.h"

class SplashScene : public SceneEx {
public:
    SplashScene();
    static void registerLuaClass(Kesh::LuaState* state);
    using SplashSceneFactory = Kesh::NodeFactory<SplashScene>;
};
