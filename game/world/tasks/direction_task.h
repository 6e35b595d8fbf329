#pragma once
// DirectionTask: turns its actor, a character, to the facing its Lua field
// "direction" names ("down", "left", "up" or "right"; anything else, a
// number too, turns nothing). It takes no time: the start always answers
// false, so the task system cancels it at once ("onTaskCancel", never
// "onTaskFinish"). Lua class "DirectionTask" on "Task", created by that
// name through the game's class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class DirectionTask : public Task {
public:
    DirectionTask();
    static void registerLuaClass(Kesh::LuaState* state);

    bool onStart() override;
};
