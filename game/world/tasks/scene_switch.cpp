/*
 * Asks the application's scene manager to build a scene from a named blueprint and queue it as the
 * next scene. On any failure the current scene is left as it is and false is returned.
 */
#include "game/world/tasks/scene_switch.h"

#include <cstdio>

#include "scenes/scene_manager.h"
#include "script/application.h"

using namespace Kesh;

bool switchToSceneBlueprint(const utf8string& blueprint) {
    Application* app = Application::instance;
    SceneManager* scenes = app ? app->getSceneManager().get() : nullptr;
    if (!scenes) return false;
    Scene* next = scenes->createScene(blueprint, utf8string());
    if (!next) {
        std::fprintf(stderr, "scene switch: no scene blueprint \"%s\"; the current scene stays\n", blueprint.c_str());
        return false;
    }
    scenes->setNextScene(SmartPtr<Scene>(next));
    return true;
}
