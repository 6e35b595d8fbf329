#pragma once
// StartSendToStationTask: Lua class "StartSendToStationTask" on "Task",
// created by that name through the game's class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class Station;

class StartSendToStationTask : public Task {
public:
    StartSendToStationTask(Station* station, bool toCheckout);
    static void registerLuaClass(Kesh::LuaState* state);

private:
    Station* station_;
    bool toCheckout_;
};
