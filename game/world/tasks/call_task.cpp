#include "game/world/tasks/call_task.h"

#include "script/lua_binding.h"

CallTask::CallTask() { setLuaClass("CallTask"); }

CallTask::CallTask(std::function<void()> function) : CallTask() { function_ = std::move(function); }

void CallTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "CallTask", "Task");
}

bool CallTask::onStart() {
    if (function_)
        function_();
    else if (luaTable.isTable())
        luaMember("func").callMethodIfCallable();
    return true;
}

bool CallTask::onUpdate(int dt) {
    (void)dt;
    return true;
}
