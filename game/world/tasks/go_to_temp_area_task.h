#pragma once
// GoToTempAreaTask: Lua class "GoToTempAreaTask" on "Task",
// created by that name through the game's class registry.

#include "game/world/tasks/go_to_area_task.h"
#include "script/object_factory.h"

class GoToTempAreaTask : public GoToAreaTask {
public:
    GoToTempAreaTask();
    static void registerLuaClass(Kesh::LuaState* state);
};
