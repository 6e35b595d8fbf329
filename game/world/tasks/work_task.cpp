#include "game/world/tasks/work_task.h"

#include "game/world/objects/object.h"
#include "script/lua_binding.h"

WorkTask::WorkTask() { setLuaClass("WorkTask"); }

void WorkTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "WorkTask", "Task");
}

Object* WorkTask::getWorkObject() const { return workObject_.alive() ? workObject_.getUnchecked() : nullptr; }

void WorkTask::setWorkObject(Object* object) { workObject_ = object; }
