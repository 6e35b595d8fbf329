#include "game/world/tasks/go_to_temp_area_task.h"

#include "script/lua_binding.h"

GoToTempAreaTask::GoToTempAreaTask() { setLuaClass("GoToTempAreaTask"); }

void GoToTempAreaTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "GoToTempAreaTask", "Task");
}
