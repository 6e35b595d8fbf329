#include "game/world/tasks/direction_task.h"

#include "script/lua_binding.h"

DirectionTask::DirectionTask() { setLuaClass("DirectionTask"); }

void DirectionTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "DirectionTask", "Task");
}
