#pragma once
// PlaceInStationTask: the last of the three tasks of a send (Lua class
// "PlaceInStationTask" on "Task", created by that name through the game's
// class registry). Its start hands the actor to the first object of the
// station's input group (Object::place: a work station or the checkout
// desk takes it in); then it refuses to run, so that the task system drops
// it. A station that is gone by then does nothing.
//
// Lua: "station" (write, as StartSendToStationTask's).

#include "core/object_model.h"
#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class Station;

class PlaceInStationTask : public Task {
public:
    PlaceInStationTask() : PlaceInStationTask(nullptr) {}
    explicit PlaceInStationTask(Station* station);
    static void registerLuaClass(Kesh::LuaState* state);

    bool onStart() override;

    Station* getStation() const;
    void setStation(Station* station) { station_ = station; }

private:
    Kesh::WeakRef<Station> station_;
};
