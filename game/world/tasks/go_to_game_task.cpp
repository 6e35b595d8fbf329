#include "game/world/tasks/go_to_game_task.h"

#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"

using namespace Kesh;

GoToGameTask::GoToGameTask() { setLuaClass("GoToGameTask"); }

void GoToGameTask::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Task>(state, "GoToGameTask", "Task");
}

bool GoToGameTask::onStart() {
    if (LevelProfile* profile = LevelProfile::current()) profile->queueShiftGame();
    if (GameLevel* level = GameLevel::getCurrentGameLevel()) {
        level->shiftStart();
        return false;
    }
    Application* app = Application::instance;
    SceneManager* scenes = app ? app->getSceneManager().get() : nullptr;
    if (!scenes) return false;
    if (Scene* game = scenes->createScene("game", utf8string())) scenes->setNextScene(SmartPtr<Scene>(game));
    return false;
}
