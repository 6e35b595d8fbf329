#pragma once
// StartSendToStationTask: the first of the three tasks of a send (Lua class
// "StartSendToStationTask" on "Task", created by that name through the
// game's class registry). Its start books the actor as arriving at the
// station (which may react), drops the level's selection when it is the
// actor or the station, takes the actor's overhead away, sets its state
// ("walking to checkout" or "walking to station") and makes it leave the
// station it is in; then it refuses to run, so that the task system drops
// it. A station that is gone by then does nothing.
//
// Lua: "station" (write: a station, or the name of one in the current
// level; anything else clears it), "toCheckout" (write).

#include "core/object_model.h"
#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class Station;

class StartSendToStationTask : public Task {
public:
    StartSendToStationTask() : StartSendToStationTask(nullptr, false) {}
    StartSendToStationTask(Station* station, bool toCheckout);
    static void registerLuaClass(Kesh::LuaState* state);

    bool onStart() override;

    Station* getStation() const;
    void setStation(Station* station) { station_ = station; }
    bool isToCheckout() const { return toCheckout_; }
    void setToCheckout(bool toCheckout) { toCheckout_ = toCheckout; }

    // The station a script names: a station object, or the name of one in
    // the current level; null for anything else.
    static Station* stationFromLua(const Kesh::LuaVar& value);

private:
    Kesh::WeakRef<Station> station_;
    bool toCheckout_;
};
