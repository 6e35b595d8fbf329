/*
 * The first step of a send. The task holds a station weakly and a checkout flag. onStart books its
 * character as incoming at the station, clears a matching selection, removes the overhead, sets
 * the walking state, makes the character leave its old station and returns false so that it is
 * dropped. stationFromLua also serves PlaceInStationTask.
 */
#include "game/world/tasks/start_send_to_station_task.h"

#include "game/world/characters/character.h"
#include "game/world/level/base_level.h"
#include "game/world/stations/station.h"
#include "script/lua_binding.h"

using namespace Kesh;

StartSendToStationTask::StartSendToStationTask(Station* station, bool toCheckout)
    : station_(station), toCheckout_(toCheckout) {
    setLuaClass("StartSendToStationTask");
}

Station* StartSendToStationTask::getStation() const { return station_.alive() ? station_.getUnchecked() : nullptr; }

Station* StartSendToStationTask::stationFromLua(const LuaVar& value) {
    if (value.isString()) {
        BaseLevel* level = BaseLevel::getCurrent();
        // A string names a child searched for deeply in the current level. A found node that is no
        // Station gives null.
        return level ? dynamic_cast<Station*>(level->findChild(value.toString(), true)) : nullptr;
    }
    Station* station = nullptr;
    // Any other value counts only when it holds a Station object.
    return value.getCppObject(station) ? station : nullptr;
}

bool StartSendToStationTask::onStart() {
    const SmartPtr<Station> station(getStation());
    // The dynamic_cast makes a non-character actor count as none, so the task does nothing.
    const SmartPtr<Character> actor(dynamic_cast<Character*>(getActor()));
    if (!station || !actor) return false;
    // Sent again to the station it is in: out of it first, so that leaving
    // does not take back the new booking.
    const SmartPtr<Station> previous(actor->getStation());
    if (previous == station) previous->leave(actor.get());
    station->addIncoming(actor.get());
    BaseLevel* level = BaseLevel::getCurrent();
    // Deselects when either the actor or the station is selected. For example, a selected station
    // loses its selection when someone is sent to it.
    if (level && level->getSelectedObject() &&
        (level->getSelectedObject() == actor.get() || level->getSelectedObject() == station.get()))
        level->deselectObject();
    actor->removeOverhead(false);
    actor->setState(toCheckout_ ? "walking to checkout" : "walking to station");
    // A different old station is left only after the new booking and state are set. When the old
    // station was the same one, it was already left above.
    if (previous && previous != station) previous->leave(actor.get());
    return false;
}

void StartSendToStationTask::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Task>(state, "StartSendToStationTask", "Task");
    if (!cls.isTable()) return;
    // Setters only: scripts can write station and toCheckout but cannot read them.
    LuaClassBinder<StartSendToStationTask>(state, cls)
        .setter("station", std::function([](StartSendToStationTask* t, LuaVar v) { t->setStation(stationFromLua(v)); }))
        .setter("toCheckout", &StartSendToStationTask::setToCheckout);
}
