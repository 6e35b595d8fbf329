#include "game/world/tasks/go_to_game_task.h"

#include "script/lua_binding.h"

GoToGameTask::GoToGameTask() { setLuaClass("GoToGameTask"); }

void GoToGameTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "GoToGameTask", "Task");
}
