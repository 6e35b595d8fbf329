#pragma once
// CallTask: a step of an actor's task list that runs a script function
// (Lua class "CallTask" on "Task", created by that name through the game's
// class registry). Its start calls the task's own Lua method "start": no
// value or nil lets it start, any other value starts it when true in the
// Lua sense (false cancels it). With the default duration a started call
// ends at its next step. The game's scripts give the class its "start",
// which calls the task's field "func"; native code stores its function
// there (bound to what it needs, called without arguments).

#include <functional>

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class CallTask : public Task {
public:
    CallTask();
    // A call whose "func" is the native function.
    explicit CallTask(std::function<void()> function);
    static void registerLuaClass(Kesh::LuaState* state);

    bool onStart() override;
};
