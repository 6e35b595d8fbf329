/*
 * Builds the room the player has queued, using the application's one Lua state, and the level_
 * pointer is shared by every method here. The room's scripts run in a fixed order and leave a
 * "levelDesc" table. A RoamingLevel is built from that table, and then either the queued story
 * animation or the player's roaming flow takes over. handleCommand reacts to button commands only
 * when they are "button_map" or "video_fade".
 */
#include "app/roaming_scene.h"

#include "app/game_app.h"
#include "core/debug_output.h"
#include "files/archive.h"
#include "levels/level_task_system.h"
#include "levels/roaming_level.h"
#include "progress/player.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using Kesh::utf8string;

namespace {

// Runs a script of the game's data once (not registered for reloading).
void runScript(Kesh::LuaState& lua, const utf8string& path) { lua.runFile(path, false, -1.0f); }

// Returns false when there is no application or no file system, so the optional scripts below are
// then skipped instead of run.
bool dataFileExists(const utf8string& path) {
    Kesh::Application* app = Kesh::Application::getInstance();
    return app && app->getFileSystem() && app->getFileSystem()->fileExists(path);
}

}  // namespace

RoamingScene::RoamingScene() { setLuaClass("RoamingScene"); }

RoamingScene::~RoamingScene() = default;

void RoamingScene::onFirstActivate() { loadRoom(); }

void RoamingScene::loadRoom() {
    Kesh::Application* app = Kesh::Application::getInstance();
    if (!app || !app->getLuaState()) return;
    Kesh::LuaState& lua = *app->getLuaState();
    Player* player = getCurrentPlayer();
    // With no player, a default-constructed queue and an empty animation are used, so no story
    // animation can start and the player steps below are skipped.
    const ShiftQueue queue = player ? player->getShiftQueue() : ShiftQueue();
    const utf8string animation = player ? player->getQueuedAnimation() : utf8string();

    // The level globals are cleared before any room script runs, so the scripts below start from
    // fresh level globals.
    BaseLevel::clearLevelGlobals();
    const utf8string roomScript = "script/rooms/" + queue.room + ".lua";
    // A missing room script is reported by the run, and loading goes on.
    runScript(lua, roomScript);
    // For example, room "lobby" with queued level type "day" gives
    // script/rooms/defaults/lobby_day.lua, which runs only if that file exists.
    const utf8string defaults = "script/rooms/defaults/" + queue.room + "_" + queue.queuedLevelType + ".lua";
    if (dataFileExists(defaults)) runScript(lua, defaults);
    // The level script runs before the difficulty script, so the difficulty script can override
    // what the level script set; empty or absent paths are skipped.
    for (const utf8string& script : {queue.levelScript, queue.difficultyScript})
        if (!script.empty() && dataFileExists(script)) runScript(lua, script);

    const Kesh::LuaVar description = lua.getGlobals()["levelDesc"];
    if (description.isTable() && app->getObjectFactory()) {
        // A level already held is marked obsolete before it is replaced; the new one is marked
        // live again only after it is set up and attached.
        if (level_) level_->setObsolete(true);
        level_ = new RoamingLevel();
        level_->setup(description);
        level_->layout();
        level_->luaMember("init").callMethodIfCallable(description);
        // Inserting before the first child puts the level beneath every other component, and an
        // empty layer simply takes it as a child; with no component layer the level is not
        // attached at all.
        if (Kesh::GameNode* layer = getComponentLayer()) {
            if (Kesh::GameNode* first = layer->getFirstChild())
                Kesh::GameNode::insertBefore(first, level_.get());
            else
                layer->addChild(level_.get());
        }
        level_->setObsolete(false);
    } else {
        Kesh::outputDebugText(roomScript + ": no table \"levelDesc\"; the room has no level");
    }
    // Without a level, the roaming flow starts at once and every step that needs the level is
    // skipped.
    if (!level_) {
        if (player) player->roamingStart();
        return;
    }

    // The level is initialised; while the story is skipped it stays hidden.
    level_->luaMember("onLevelInitialized").callMethodIfCallable();
    // The cast yields null when the application is not a GameApp, and then the skip check is
    // passed over.
    auto* game = dynamic_cast<GameApp*>(app);
    if (game && game->isSkipping() && level_->isVisible()) level_->setVisible(false);

    bool animationStarted = false;
    // The task system's Lua createAnimation decides: a true result means the story animation
    // started, and then the HUD and roaming start below are not done here.
    if (!animation.empty()) {
        if (LevelTaskSystem* tasks = level_->getTaskSystem())
            animationStarted = tasks->luaMember("createAnimation").callMethodIfCallable(Kesh::LuaVar(&lua, animation)).isTrue();
    }
    if (!animationStarted) {
        // Only these two rooms get their HUD made visible here.
        if ((queue.room == "trophies" || queue.room == "diamond_scene") && level_->getHud())
            level_->getHud()->setVisible(true);
        if (player) player->roamingStart();
    }
    // The new level is ticked once with 0 ms before any real frame time passes.
    level_->tick(0);
}

// Does nothing without a scene manager; if creating "map" fails, the transition is still set but
// no next scene is queued.
void RoamingScene::goToMap() {
    Kesh::SceneManager* scenes = getSceneManager();
    if (!scenes) return;
    scenes->setTransition("defaultTransition");
    if (Kesh::Scene* map = scenes->createScene("map", utf8string()))
        scenes->setNextScene(Kesh::SmartPtr<Kesh::Scene>(map));
}

// Any other command is ignored, and the sender is not used.
void RoamingScene::handleCommand(const utf8string& command, Kesh::GameNode* sender) {
    (void)sender;
    if (command == "button_map") {
        goToMap();
    } else if (command == "video_fade") {
        if (level_) level_->setLayersVisible(true);
    }
}

void RoamingScene::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SceneEx>(state, "RoamingScene", "SceneEx");
}
