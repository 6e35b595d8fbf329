/*
 * Sets the Lua class name "Task" and registers that class under "Modifier" in Lua.
 */
#include "characters/task.h"

#include "script/lua_binding.h"

Task::Task() { setLuaClass("Task"); }

void Task::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::Modifier>(state, "Task", "Modifier");
}
