#include "game/world/tasks/work_task.h"

#include "script/lua_binding.h"

WorkTask::WorkTask() { setLuaClass("WorkTask"); }

void WorkTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "WorkTask", "Task");
}
