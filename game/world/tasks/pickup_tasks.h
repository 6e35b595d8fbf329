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
// - DroolTask: the actor fetches the patient (its work target); it starts
//   only while the patient drools; at its end the patient takes the
//   actor's "walkSpeed", waits 400 ms, leaves its station and walks out.

#include "core/object_model.h"
#include "game/world/tasks/task.h"

class Patient;

class StartPatientPickupTask : public Task {
public:
    bool onStart() override;
};

class EndPatientPickupTask : public Task {
public:
    bool onStart() override;
};

class DroolTask : public Task {
public:
    explicit DroolTask(Patient* patient);
    Patient* getPatient() const;
    Target getWorkTarget() override;
    bool onStart() override;
    bool onUpdate(int dt) override;
    void onFinish() override;

private:
    Kesh::WeakRef<Patient> patient_;
};

// The actor's Lua "patientPickup" moved by change (a missing value counts
// as 0).
void movePatientPickupCount(Object* actor, int change);
