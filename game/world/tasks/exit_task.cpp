#include "game/world/tasks/exit_task.h"

#include "script/lua_binding.h"

ExitTask::ExitTask() { setLuaClass("ExitTask"); }

void ExitTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<WorkTask>(state, "ExitTask", "WorkTask");
}
