#include "game/world/tasks/call_task.h"

#include "script/lua_binding.h"

CallTask::CallTask() { setLuaClass("CallTask"); }

void CallTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "CallTask", "Task");
}
