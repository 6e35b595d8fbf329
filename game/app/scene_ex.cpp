/*
 * Base class of the game's scenes: each one is built at a fixed kWidth by kHeight and listens to
 * application messages while shown. Showing unloads every loaded sound resource and then adds the
 * scene as a listener. Deactivation stops the looping sound and drops the scene's cheats and
 * listener registration. Hiding drops the cheats, marks the scene obsolete, removes it from the
 * scene manager and runs a Lua garbage collection.
 */
#include "app/scene_ex.h"

#include "app/game_app.h"
#include "media/sound/sound_manager.h"
#include "nodes/cheat_manager.h"
#include "resources/resource_manager.h"
#include "resources/sound_resource.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

namespace {

// Returns null when no application exists yet, and then the base Scene is built without a manager.
Kesh::SceneManager* appSceneManager() {
    Kesh::Application* app = Kesh::Application::getInstance();
    return app ? app->getSceneManager().get() : nullptr;
}

}  // namespace

SceneEx::SceneEx() : Kesh::Scene(appSceneManager()) {
    setLuaClass("SceneEx");
    setAutoSize(false);
    resize(kWidth, kHeight);
}

SceneEx::~SceneEx() {
    // Removing the listener here as well covers a scene that is destroyed while still listening.
    if (Kesh::Application* app = Kesh::Application::getInstance()) app->removeListener(this);
}

bool SceneEx::onQuitRequest() {
    // Returns true whether or not the application is a GameApp that could show its quit message.
    if (auto* app = dynamic_cast<GameApp*>(Kesh::Application::getInstance())) app->showQuitMessage();
    return true;
}

void SceneEx::onShow() {
    Kesh::Application* app = Kesh::Application::getInstance();
    if (!app) return;
    if (const auto& resources = app->getResourceManager()) {
        for (const auto& entry : resources->getSections()) {
            if (!entry.second) continue;
            for (const auto& resource : entry.second->getResources()) {
                // Only loaded sound resources in non-null sections are unloaded; resources of
                // other kinds stay loaded.
                if (resource && resource->isLoaded() && dynamic_cast<Kesh::SoundResource*>(resource.get()))
                    resource->unload();
            }
        }
    }
    app->addListener(this);
}

void SceneEx::onDeactivated() {
    Kesh::Application* app = Kesh::Application::getInstance();
    if (!app) return;
    if (const auto& sounds = app->getSoundManager()) sounds->stopLoop(Kesh::utf8string());
    if (const auto& cheats = app->getCheatManager()) cheats->removeCheats(this);
    app->removeListener(this);
}

void SceneEx::onHide() {
    Kesh::Application* app = Kesh::Application::getInstance();
    if (app && app->getCheatManager()) app->getCheatManager()->removeCheats(this);
    // The scene is marked obsolete before the manager removes it, and garbage collection runs only
    // after that removal.
    setObsolete(true);
    if (Kesh::SceneManager* manager = getSceneManager()) {
        manager->removeScene(this);
        if (Kesh::LuaState* state = manager->getLuaState()) state->collectGarbage();
    }
}

void SceneEx::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::Scene>(state, "SceneEx", "Scene");
}
