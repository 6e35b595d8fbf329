#include "game/world/tasks/lua_task.h"

#include "script/lua_binding.h"

LuaTask::LuaTask() { setLuaClass("LuaTask"); }

void LuaTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "LuaTask", "Task");
}
