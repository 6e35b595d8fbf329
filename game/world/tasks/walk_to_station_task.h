#pragma once
// WalkToStationTask: the walk of a send, the second of its three tasks (its
// Lua class stays "WalkToTask"). It walks the actor to the station's place
// for arrivals, fixed when the task is made: the free place of the
// station's queue for a newcomer (the walk goes there without taking it),
// else the station's access point. A station that is gone, or a queue
// without a free place, gives no place: the walk does not start. A walk
// cancelled before the actor got there gives the send up: the actor no
// longer counts as arriving at the station.

#include "core/object_model.h"
#include "game/world/tasks/walk_to_task.h"

class Station;

class WalkToStationTask : public WalkToTask {
public:
    explicit WalkToStationTask(Station* station);

    bool onStart() override;
    void onCancel() override;
    Target getWorkTarget() override;

    Station* getStation() const;

private:
    Kesh::WeakRef<Station> station_;
};
