#include "game/world/tasks/go_to_animation_task.h"

#include "script/lua_binding.h"

GoToAnimationTask::GoToAnimationTask() { setLuaClass("GoToAnimationTask"); }

void GoToAnimationTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "GoToAnimationTask", "Task");
}
