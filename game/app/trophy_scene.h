#pragma once
// TrophyScene: Lua class "TrophyScene" on "SceneEx",
// created by that name through the game's class registry.

#include "app/scene_ex.h"
#include "script/object_factory.h"

class TrophyScene : public SceneEx {
public:
    TrophyScene();
    static void registerLuaClass(Kesh::LuaState* state);
    using TrophySceneFactory = Kesh::NodeFactory<TrophyScene>;
};
