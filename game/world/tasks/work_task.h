#pragma once
// WorkTask: a task done at a work object (Lua class "WorkTask" on "Task",
// created by that name through the game's class registry). The task
// system's work queries and aborts find work tasks by their work object.

#include "core/object_model.h"
#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class WorkTask : public Task {
public:
    WorkTask();
    static void registerLuaClass(Kesh::LuaState* state);

    // The object worked at, while it lives.
    virtual Object* getWorkObject() const;
    void setWorkObject(Object* object);

private:
    Kesh::WeakRef<Object> workObject_;
};
