/*
 * Hands a story animation change to the level profile. The start queues the list path and the
 * entry name, then switches to the scene blueprint of the level type the profile queued. The Lua
 * class exposes both strings as setters.
 */
#include "game/world/tasks/go_to_animation_task.h"

#include "game/world/level/level_profile.h"
#include "game/world/tasks/scene_switch.h"
#include "script/lua_binding.h"

using namespace Kesh;

GoToAnimationTask::GoToAnimationTask() { setLuaClass("GoToAnimationTask"); }

utf8string GoToAnimationTask::listPath(const utf8string& file) {
    // An empty name falls back to "roaming", so "" gives "script/animations/roaming.lua" and
    // "intro" gives "script/animations/intro.lua".
    return "script/animations/" + (file.empty() ? utf8string("roaming") : file) + ".lua";
}

bool GoToAnimationTask::onStart() {
    LevelProfile* profile = LevelProfile::current();
    if (!profile) return false;
    profile->queueAnimation(listPath(animationFile_), animationName_);
    switchToSceneBlueprint(profile->getQueuedLevelType());
    return false;
}

void GoToAnimationTask::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Task>(state, "GoToAnimationTask", "Task");
    if (!cls.isTable()) return;
    LuaClassBinder<GoToAnimationTask>(state, cls)
        .setter("animationFile", &GoToAnimationTask::setAnimationFile)
        .setter("animationName", &GoToAnimationTask::setAnimationName);
}
