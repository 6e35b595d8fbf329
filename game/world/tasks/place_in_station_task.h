#pragma once
// PlaceInStationTask: Lua class "PlaceInStationTask" on "Task",
// created by that name through the game's class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class Station;

class PlaceInStationTask : public Task {
public:
    explicit PlaceInStationTask(Station* station);
    static void registerLuaClass(Kesh::LuaState* state);

private:
    Station* station_;
};
