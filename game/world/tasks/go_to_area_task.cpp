#include "game/world/tasks/go_to_area_task.h"

#include "script/lua_binding.h"

GoToAreaTask::GoToAreaTask() { setLuaClass("GoToAreaTask"); }

void GoToAreaTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "GoToAreaTask", "Task");
}
