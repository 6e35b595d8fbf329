#pragma once
// The tasks of the resident's run to fetch drooling patients (made by the
// shift level only, not bound to Lua). Each start does its whole work and
// answers false, so the task system drops the task at once.
// - StartPatientPickupTask: the run begins; the actor's "patientPickup"
//   goes 1 down.
// - EndPatientPickupTask: the run ends; "patientPickup" goes 1 up and,
//   when nobody else waits and the shift still runs, the actor walks back
//   to the resident spot (facing right when the spot lies in the view's
//   left half, else left) and stands there.

#include "core/object_model.h"
#include "game/world/tasks/task.h"

class StartPatientPickupTask : public Task {
public:
    bool onStart() override;
};

class EndPatientPickupTask : public Task {
public:
    bool onStart() override;
};

// The actor's Lua "patientPickup" moved by change (a missing value counts
// as 0).
void movePatientPickupCount(Object* actor, int change);
