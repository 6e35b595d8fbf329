#include "game/world/tasks/create_animation_task.h"

#include "script/lua_binding.h"

CreateAnimationTask::CreateAnimationTask() { setLuaClass("CreateAnimationTask"); }

void CreateAnimationTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "CreateAnimationTask", "Task");
}
