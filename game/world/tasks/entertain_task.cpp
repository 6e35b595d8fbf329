/*
 * Delegates each phase of the entertainer's work to a station held by weak reference. Start,
 * per-step update and finish go to the station's entertain methods. The walk target is the
 * station's entertain position.
 */
#include "game/world/tasks/entertain_task.h"

#include "game/world/stations/station.h"

using namespace Kesh;

EntertainTask::EntertainTask(Station* station) : WorkTask(station, Target::ofNode(station)), station_(station) {}

Station* EntertainTask::getStation() const { return station_.alive() ? station_.getUnchecked() : nullptr; }

bool EntertainTask::onStart() {
    const SmartPtr<Station> station(getStation());
    return station && station->entertain(*this);
}

bool EntertainTask::advance(int dt) {
    const SmartPtr<Station> station(getStation());
    if (!station) return true;
    const bool expired = advanceTimer(dt);
    // The timer is checked first. Because of ||, the station is not updated on the step where the
    // timer expires; otherwise the station's update may end the task early.
    return expired || station->updateEntertain(dt, *this);
}

void EntertainTask::onFinish() {
    if (const SmartPtr<Station> station{getStation()}) station->endEntertain(*this);
}

Target EntertainTask::getWorkTarget() {
    Station* station = getStation();
    if (!station) return Target::ofNode(nullptr);
    return Target(station->getEntertainPosition().x, station->getEntertainPosition().y);
}
