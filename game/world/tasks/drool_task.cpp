/*
 * The start runs the shared work start and succeeds only while the patient is in the drool state.
 * The finish hands the resident's walk speed to the patient and queues its exit. The patient is
 * looked up from the work object each time, so a dead patient yields null.
 */
#include "game/world/tasks/drool_task.h"

#include "game/world/characters/patient.h"
#include "game/world/stations/station.h"
#include "game/world/tasks/call_task.h"
#include "game/world/tasks/exit_task.h"

using namespace Kesh;

DroolTask::DroolTask(Patient* patient) : WorkTask(patient, Target::ofNode(patient)) {}

Patient* DroolTask::getPatient() const { return dynamic_cast<Patient*>(getWorkObject()); }

bool DroolTask::onStart() {
    if (!startWork()) return false;
    const Patient* patient = getPatient();
    return patient && patient->getState() == CharacterState::kDrool;
}

void DroolTask::onFinish() {
    WorkTask::onFinish();
    // The strong reference keeps the patient alive through the Lua write and the tasks queued
    // below.
    const SmartPtr<Patient> patient(getPatient());
    if (!patient) return;
    if (auto* actor = dynamic_cast<SpriteExt*>(getActor()); actor && patient->getLuaTable().isTable()) {
        // calcValue with a default of 0 gives the resident's current "walkSpeed", so the patient
        // leaves at that pace.
        patient->luaMember("walkSpeed") = LuaVar::fromNumber(patient->getLuaState(), actor->calcValue("walkSpeed", 0));
    }
    leadOut(patient.get());
}

void DroolTask::leadOut(Patient* patient) {
    if (!patient) return;
    patient->addTask(std::make_shared<Task>(400));
    if (Station* station = patient->getStation()) {
        // With weak references, the deferred call skips the release when the station or the
        // patient no longer exists by the time it runs.
        WeakRef<Station> place(station);
        WeakRef<Patient> leaving(patient);
        patient->addTask(std::make_shared<CallTask>([place, leaving]() {
            const SmartPtr<Station> held = place.lock();
            const SmartPtr<Patient> who = leaving.lock();
            if (held && who) held->leave(who.get());
        }));
    }
    patient->addTask(std::make_shared<ExitTask>());
}
