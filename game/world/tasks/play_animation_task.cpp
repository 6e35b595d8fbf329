#include "game/world/tasks/play_animation_task.h"

#include "script/lua_binding.h"

PlayAnimationTask::PlayAnimationTask() { setLuaClass("PlayAnimationTask"); }

void PlayAnimationTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "PlayAnimationTask", "Task");
}
