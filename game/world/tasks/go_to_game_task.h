#pragma once
// GoToGameTask: a task of the scripted animations that starts the current
// shift: the profile queues the shift's level, then the shift-playing level
// starts its shift in place, or, in any other level, the queued start
// animation (the story that has just played) is emptied and the scene of
// the queued level type ("game") follows (none without a profile).
// It ends as it starts. Lua class "GoToGameTask" on "Task", created by that
// name through the game's class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class GoToGameTask : public Task {
public:
    GoToGameTask();
    static void registerLuaClass(Kesh::LuaState* state);
    // The start above; false: the task ends at once.
    bool onStart() override;
};
