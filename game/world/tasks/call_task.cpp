/*
 * Binds the task to its Lua class "CallTask". A native function given at construction is stored as
 * the table's "func". The start asks the Lua "start" method whether to run.
 */
#include "game/world/tasks/call_task.h"

#include "script/lua_binding.h"

using namespace Kesh;

CallTask::CallTask() { setLuaClass("CallTask"); }

CallTask::CallTask(std::function<void()> function) : CallTask() {
    if (luaTable.isTable() && function) setLuaFunction(luaMember("func"), std::move(function));
}

void CallTask::registerLuaClass(LuaState* state) { registerDerivedLuaClass<Task>(state, "CallTask", "Task"); }

bool CallTask::onStart() {
    // With no table there is no method to ask, so the task starts.
    if (!luaTable.isTable()) return true;
    const LuaVar answer = luaMember("start").callMethodIfCallable();
    return answer.isNil() || answer.isTrue();
}
