#pragma once
// MapScene: Lua class "MapScene" on "SceneEx",
// created by that name through the game's class registry.

#include "app/scene_ex.h"
#include "script/object_factory.h"

class MapScene : public SceneEx {
public:
    MapScene();
    static void registerLuaClass(Kesh::LuaState* state);
    using MapSceneFactory = Kesh::NodeFactory<MapScene>;
};
