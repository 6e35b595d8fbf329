#include "game/world/tasks/task_group.h"

#include "script/lua_binding.h"

TaskGroup::TaskGroup() { setLuaClass("TaskGroup"); }

void TaskGroup::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::ModifierGroup>(state, "TaskGroup", "ModifierGroup");
}
