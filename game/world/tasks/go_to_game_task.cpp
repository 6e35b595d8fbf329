#include "game/world/tasks/go_to_game_task.h"

#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/tasks/scene_switch.h"
#include "script/lua_binding.h"

using namespace Kesh;

GoToGameTask::GoToGameTask() { setLuaClass("GoToGameTask"); }

void GoToGameTask::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Task>(state, "GoToGameTask", "Task");
}

bool GoToGameTask::onStart() {
    LevelProfile* profile = LevelProfile::current();
    if (profile) profile->queueShiftGame();
    if (GameLevel* level = GameLevel::getCurrentGameLevel()) {
        level->shiftStart();
        return false;
    }
    if (!profile) return false;
    // The story that asked for the shift has played out here: the shift's
    // scene starts the shift at once rather than play that story over it
    // again (and wait for the click its end waited for).
    profile->clearQueuedAnimation();
    switchToSceneBlueprint(profile->getQueuedLevelType());
    return false;
}
