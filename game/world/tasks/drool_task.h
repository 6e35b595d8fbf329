#pragma once
// DroolTask: the resident's work at a drooling patient (made by the shift
// level's pickup, not a Lua class). The patient is the work object; its
// cell is reserved while the task lives. The work starts only while the
// patient drools (otherwise the task is cancelled after the work start's
// hooks). At the work's end the patient takes the resident's "walkSpeed"
// and is led out: leadOut.

#include "game/world/tasks/work_task.h"

class Patient;

class DroolTask : public WorkTask {
public:
    explicit DroolTask(Patient* patient);

    // The patient, while it lives.
    Patient* getPatient() const;
    bool onStart() override;
    void onFinish() override;

    // Gives the patient its way out, in this order: a 400 ms pause, a call
    // that releases it from the station it is in (when it is in one; the
    // call holds neither of them), and an exit.
    static void leadOut(Patient* patient);
};
