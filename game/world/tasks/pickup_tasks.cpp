#include "game/world/tasks/pickup_tasks.h"

#include "game/world/characters/patient.h"
#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/tasks/call_task.h"
#include "game/world/tasks/exit_task.h"
#include "game/world/tasks/walk_to_task.h"

using namespace Kesh;

void movePatientPickupCount(Object* actor, int change) {
    if (!actor || !actor->getLuaTable().isTable()) return;
    const LuaVar count = (*actor)["patientPickup"];
    const int64_t now = count.isNumber() ? WholeNumbers::fromNumber(count.toNumber()) : 0;
    actor->luaMember("patientPickup") = LuaVar(actor->getLuaState(), WholeNumbers::saturated(now + change));
}

bool StartPatientPickupTask::onStart() {
    movePatientPickupCount(getActor(), -1);
    return false;
}

bool EndPatientPickupTask::onStart() {
    Object* actor = getActor();
    movePatientPickupCount(actor, 1);
    GameLevel* level = GameLevel::getCurrentGameLevel();
    if (!actor || !level || level->hasPatientWaitingForPickup() || level->getPhase() >= GameLevel::kPhaseShiftOver)
        return false;
    const PointF spot = level->getResidentSpot();
    actor->addTask(
        std::make_shared<WalkToTask>(Target(spot.x, spot.y), true, Character::directionTowardViewMiddle(spot.x)));
    return false;
}

DroolTask::DroolTask(Patient* patient) { patient_ = patient; }

Patient* DroolTask::getPatient() const { return patient_.lock().get(); }

Target DroolTask::getWorkTarget() { return Target::ofNode(getPatient()); }

bool DroolTask::onStart() {
    Patient* patient = getPatient();
    return patient && patient->getState() == "drool";
}

bool DroolTask::onUpdate(int dt) {
    (void)dt;
    return true;
}

void DroolTask::onFinish() {
    SmartPtr<Patient> patient(getPatient());
    Object* actor = getActor();
    if (!patient) return;
    if (actor && actor->getLuaTable().isTable()) patient->luaMember("walkSpeed") = LuaVar((*actor)["walkSpeed"]);
    patient->addTask(std::make_shared<Task>(400));
    WeakRef<Patient> weak(patient.get());
    patient->addTask(std::make_shared<CallTask>([weak]() {
        if (SmartPtr<Patient> leaving = weak.lock()) leaving->leaveStation();
    }));
    patient->addTask(std::make_shared<ExitTask>());
}
