#include "game/world/tasks/walk_to_task.h"

#include "script/lua_binding.h"

WalkToTask::WalkToTask() { setLuaClass("WalkToTask"); }

void WalkToTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "WalkToTask", "Task");
}
