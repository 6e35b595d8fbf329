#pragma once
// EntertainTask: the entertainer's work at a station (made only by
// stations; a script asking for "EntertainTask" gets a plain WorkTask). The
// entertainer walks to the station's "entertainPosition"; the station then
// starts the entertainment and sets the task's duration, which ends it
// (or the station's early end), and the station ends the entertainment.
// Once the station is gone the start fails, an update ends the task and
// the finish does nothing. The work hooks of the object are not raised,
// except those of WorkTask's offer, cancel and click.

#include "core/object_model.h"
#include "game/world/tasks/work_task.h"

class Station;

class EntertainTask : public WorkTask {
public:
    explicit EntertainTask(Station* station);

    bool onStart() override;
    bool advance(int dt) override;
    void onFinish() override;
    Target getWorkTarget() override;

    Station* getStation() const;

private:
    Kesh::WeakRef<Station> station_;
};
