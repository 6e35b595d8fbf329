#pragma once
// RoamingScene: the scene that shows one room of the hospital outside the
// shifts, Lua class "RoamingScene" on "SceneEx", created by that name
// through the game's class registry. On its first activation it loads the
// room the player profile has queued: the room script, the room's defaults
// for the queued level type, the queued level and difficulty scripts, then
// a RoamingLevel from the Lua global "levelDesc", placed beneath every
// other component. Then the queued story animation starts, or, when there
// is none, the room's roaming flow; the level's music plays from then on.
// A room without a level description has no level, and the steps that
// need one are passed over. Until a room is queued, the level is the one
// that the application's scripts describe, when they do.
//
// The game's opening plays here too: when the queued animation is
// "intro_start", two black bars frame the screen (above y = 200 and below
// the screen's height - 200) and the level's layers stay hidden while the
// scripts play the intro video in a node named "video/intro.ogv".
//
// Commands: "button_map" leaves for the episode map; "video_fade" shows the
// level's layers again; "video_add_concept" lays the publisher's and the
// studio's credits over the intro video. The scripts report the end of a
// video through the scene's "onVideoEnded"(video): the end of one whose
// file name contains "falling" queues "intro_enter_hospital" and goes on to
// the scene of the queued level type.

#include "core/object_model.h"
#include "game/scenes/scene_ex.h"
#include "script/object_factory.h"

namespace Kesh {
class Video;
}

class RoamingLevel;

class RoamingScene : public SceneEx {
public:
    RoamingScene();
    ~RoamingScene() override;

    RoamingLevel* getLevel() const { return level_.get(); }
    void handleCommand(const Kesh::utf8string& command, Kesh::GameNode* sender) override;
    void onVideoEnded(Kesh::Video* video);
    // Keeps the level's music playing.
    void tick(int dt) override;

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onFirstActivate() override;
    // Runs the queued room's scripts and builds its level (see above).
    void loadRoom();
    // Leaves for the episode map through "defaultTransition".
    void goToMap();

    // The first live node of that name and class below root, depth first;
    // obsolete nodes and what lies below them are passed over.
    template <typename T>
    static T* findLive(Kesh::GameNode* root, const Kesh::utf8string& name) {
        for (Kesh::GameNode* child = root ? root->getFirstChild() : nullptr; child; child = child->getNextSibling()) {
            if (child->isObsolete()) continue;
            if (auto* match = dynamic_cast<T*>(child); match && child->getName() == name) return match;
            if (T* below = findLive<T>(child, name)) return below;
        }
        return nullptr;
    }

    Kesh::SmartPtr<RoamingLevel> level_;

private:
    void addLetterbox();
    void addCredits();
};
