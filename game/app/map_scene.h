#pragma once
// MapScene: Lua class "MapScene" on "SceneEx",
// created by that name through the game's class registry.

#include "app/scene_ex.h"
#include "script/object_factory.h"

class MapScene : public SceneEx {
public:
    MapScene();
    // Whether the map opens its overlay when it is shown (the splash asks
    // for it).
    bool getShowOverlayOnActivate() const { return showOverlayOnActivate_; }
    void setShowOverlayOnActivate(bool value) { showOverlayOnActivate_ = value; }
    static void registerLuaClass(Kesh::LuaState* state);
    using MapSceneFactory = Kesh::NodeFactory<MapScene>;

private:
    bool showOverlayOnActivate_ = false;
};
