#pragma once
// RoamingScene: the scene that shows one room of the hospital outside the
// shifts, Lua class "RoamingScene" on "SceneEx", created by that name
// through the game's class registry. On its first activation it loads the
// room the player profile has queued: the room script, the room's defaults
// for the queued level type, the queued level and difficulty scripts, then
// a RoamingLevel from the Lua global "levelDesc", placed beneath every
// other component. Then the queued story animation starts, or, when there
// is none, the room's roaming flow. A room without a level description
// has no level, and the steps that need one are passed over.
//
// Commands: "button_map" leaves for the episode map; "video_fade" shows the
// level's layers again.

#include "app/scene_ex.h"
#include "core/object_model.h"
#include "script/object_factory.h"

class RoamingLevel;

class RoamingScene : public SceneEx {
public:
    RoamingScene();
    ~RoamingScene() override;

    RoamingLevel* getLevel() const { return level_.get(); }
    void handleCommand(const Kesh::utf8string& command, Kesh::GameNode* sender) override;

    static void registerLuaClass(Kesh::LuaState* state);
    using RoamingSceneFactory = Kesh::NodeFactory<RoamingScene>;

protected:
    void onFirstActivate() override;
    // Runs the queued room's scripts and builds its level (see above).
    void loadRoom();
    // Leaves for the episode map through "defaultTransition".
    void goToMap();

    Kesh::SmartPtr<RoamingLevel> level_;
};
