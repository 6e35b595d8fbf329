#include "game/world/tasks/tasks_animation.h"

#include "script/lua_binding.h"

TasksAnimation::TasksAnimation() { setLuaClass("TasksAnimation"); }

void TasksAnimation::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::ModifierGroup>(state, "TasksAnimation", "ModifierGroup");
}
