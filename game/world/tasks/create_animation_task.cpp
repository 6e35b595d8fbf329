/*
 * Starts the named scripted animation through the current level's task system. It registers a
 * write-only "animationName" setter for Lua. The task does no timed work of its own.
 */
#include "game/world/tasks/create_animation_task.h"

#include "game/world/level/base_level.h"
#include "game/world/tasks/task_system.h"
#include "script/lua_binding.h"

using namespace Kesh;

CreateAnimationTask::CreateAnimationTask() { setLuaClass("CreateAnimationTask"); }

bool CreateAnimationTask::onStart() {
    BaseLevel* level = BaseLevel::getCurrent();
    // With no current level or no task system the request is dropped, and the task still ends
    // through its false answer.
    if (TaskSystem* system = level ? level->getTaskSystem() : nullptr)
        system->createAnimation(animationName_, LuaVar(), LuaVar());
    return false;
}

void CreateAnimationTask::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Task>(state, "CreateAnimationTask", "Task");
    if (!cls.isTable()) return;
    LuaClassBinder<CreateAnimationTask>(state, cls).setter("animationName", &CreateAnimationTask::setAnimationName);
}
