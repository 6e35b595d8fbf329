#include "game/world/tasks/queue_task.h"

#include "script/lua_binding.h"

QueueTask::QueueTask() { setLuaClass("QueueTask"); }

void QueueTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<WorkTask>(state, "QueueTask", "WorkTask");
}
