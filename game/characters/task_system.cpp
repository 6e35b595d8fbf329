/*
 * Sets the Lua class name "TaskSystem" and registers that class in Lua under "GameNode".
 */
#include "characters/task_system.h"

#include "script/lua_binding.h"

TaskSystem::TaskSystem() { setLuaClass("TaskSystem"); }

void TaskSystem::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::GameNode>(state, "TaskSystem", "GameNode");
}
