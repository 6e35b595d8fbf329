/*
 * A ModifierGroup for tasks. Its start first starts all its contents; when the group's Lua
 * condition then fails, it removes them and finishes itself.
 */
#include "game/world/tasks/task_group.h"

#include "game/world/tasks/task.h"
#include "script/lua_binding.h"

TaskGroup::TaskGroup() { setLuaClass("TaskGroup"); }

void TaskGroup::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::ModifierGroup>(state, "TaskGroup", "ModifierGroup");
}

void TaskGroup::start() {
    Kesh::ModifierGroup::start();
    if (Task::passesCondition(*this)) return;
    // The condition is checked only after the contents have started, so a failing group has still
    // run their starts.
    removeContents();
    finish();
}
