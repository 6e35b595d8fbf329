/*
 * The last step of a send. The task holds its station weakly, hands its actor to the leader of the
 * station's controller through Object::place, and returns false so that it is dropped. Lua sets
 * its station through StartSendToStationTask::stationFromLua, so a name or a station object both
 * work.
 */
#include "game/world/tasks/place_in_station_task.h"

#include "game/world/objects/object_controller.h"
#include "game/world/stations/station.h"
#include "game/world/tasks/start_send_to_station_task.h"
#include "script/lua_binding.h"

using namespace Kesh;

PlaceInStationTask::PlaceInStationTask(Station* station) : station_(station) { setLuaClass("PlaceInStationTask"); }

Station* PlaceInStationTask::getStation() const { return station_.alive() ? station_.getUnchecked() : nullptr; }

bool PlaceInStationTask::onStart() {
    // The SmartPtr copies hold the station and the actor for the whole start.
    const SmartPtr<Station> station(getStation());
    const SmartPtr<Object> actor(getActor());
    if (!station || !actor) return false;
    // A controller without a leader leaves the actor unplaced, and the task is dropped all the
    // same.
    const SmartPtr<Object> first(station->getController()->leader());
    if (first) first->place(actor.get());
    return false;
}

void PlaceInStationTask::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Task>(state, "PlaceInStationTask", "Task");
    if (!cls.isTable()) return;
    LuaClassBinder<PlaceInStationTask>(state, cls).setter(
        "station", std::function([](PlaceInStationTask* t, LuaVar v) {
            t->setStation(StartSendToStationTask::stationFromLua(v));
        }));
}
