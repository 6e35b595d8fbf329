#pragma once
// MapScene: Lua class "MapScene" on "SceneEx",
// created by that name through the game's class registry.

#include "app/scene_ex.h"
#include "modifiers/modifier.h"
#include "script/object_factory.h"

class MapScene : public SceneEx {
public:
    MapScene();
    // Whether the map opens its overlay when it is shown (the splash asks
    // for it).
    bool getShowOverlayOnActivate() const { return showOverlayOnActivate_; }
    void setShowOverlayOnActivate(bool value) { showOverlayOnActivate_ = value; }
    static void registerLuaClass(Kesh::LuaState* state);

    // --- progress presentation (map_scene_progress.cpp) --------------------------
    // Brings every day of the six pages up to date with the current profile
    // and hangs on root the presentation of what is new since the last
    // visit: unlocks, stars and pins, each recorded in the profile so that
    // it shows once. With jumpToSelected the carousel first jumps to the
    // selected episode. Then the selected day is checked and the profiles
    // are saved; without a profile nothing happens.
    void updateDays(const Kesh::ModifierPtr& root, bool jumpToSelected);

    using MapSceneFactory = Kesh::NodeFactory<MapScene>;

private:
    bool showOverlayOnActivate_ = false;
};
