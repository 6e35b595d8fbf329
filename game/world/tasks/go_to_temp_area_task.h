#pragma once
// GoToTempAreaTask: an area task whose area is made on the spot: its own
// table's "name", "x", "y", "length1", "useAsWidth1", "length2",
// "useAsWidth2" and "offset2" make a new area of the current level (kept
// there for the rest of the level; run twice, it makes two), and the view
// then moves there as GoToAreaTask's does in the current room. A table that
// makes no area leaves the area it had. Its start always succeeds: the task
// then runs as a plain timed task.
//
// Lua class "GoToTempAreaTask" on "Task" (not on "GoToAreaTask": scripts
// set none of the room, area or arrow), created by that name through the
// game's class registry.

#include "game/world/tasks/go_to_area_task.h"
#include "script/object_factory.h"

class GoToTempAreaTask : public GoToAreaTask {
public:
    GoToTempAreaTask();
    static void registerLuaClass(Kesh::LuaState* state);

    bool onStart() override;
};
