#pragma once
// CallTask: a task that calls a function once when it starts and then ends
// (Lua class "CallTask" on "Task", created by that name through the game's
// class registry). Scripts give the function as the Lua field "func"
// (called as a method of the task); native code may give its own function,
// which is called in its place.

#include <functional>

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class CallTask : public Task {
public:
    CallTask();
    explicit CallTask(std::function<void()> function);
    static void registerLuaClass(Kesh::LuaState* state);

    // The native function, else the script's "func"; then the task ends.
    bool onStart() override;
    bool onUpdate(int dt) override;

private:
    std::function<void()> function_;
};
