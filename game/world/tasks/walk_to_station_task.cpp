/*
 * Walks a character to a station's arrival place, which the constructor picks once: a free queue
 * position if the station has a queue, else its access point. onStart refuses to start without a
 * live station or a place. A cancel removes the actor from the station's incoming list, unless
 * onStart found the actor already there.
 */
#include "game/world/tasks/walk_to_station_task.h"

#include "game/world/characters/character.h"
#include "game/world/stations/queue.h"
#include "game/world/stations/queue_position.h"
#include "game/world/stations/station.h"

using namespace Kesh;

WalkToStationTask::WalkToStationTask(Station* station) : station_(station) {
    setPlayDefaultOnFinish(true);
    // getWorkTarget runs here only, so a queue place freed later is not picked up.
    setTarget(getWorkTarget());
}

Station* WalkToStationTask::getStation() const { return station_.alive() ? station_.getUnchecked() : nullptr; }

Target WalkToStationTask::getWorkTarget() {
    Station* station = getStation();
    if (!station) return Target::ofNode(nullptr);
    if (Queue* queue = station->getQueue()) {
        const std::shared_ptr<QueuePosition> free = queue->findFreePosition();
        return free ? free->getTarget() : Target::ofNode(nullptr);
    }
    return Target(station->getAccessPos().x, station->getAccessPos().y);
}

bool WalkToStationTask::onStart() {
    // No place to go: the send stops here.
    if (!getStation() || getTarget().getKind() == TargetKind::none) return false;
    return WalkToTask::onStart();
}

void WalkToStationTask::onCancel() {
    WalkToTask::onCancel();
    if (wasThereAtStart()) return;
    auto* actor = dynamic_cast<Character*>(getActor());
    if (Station* station = getStation(); station && actor) station->removeIncoming(actor);
}
