// GameLevel's pickup of drooling patients: in a room with an active
// resident the resident fetches them one run at a time and takes them to
// the first exit; in a room without one ("noResident") they walk out by
// themselves. Either way the challenge hears that they left.

#include <algorithm>

#include "game/world/challenges/challenge.h"
#include "game/world/characters/patient.h"
#include "game/world/characters/stationary_character.h"
#include "game/world/level/game_level.h"
#include "game/world/stations/station.h"
#include "game/world/tasks/call_task.h"
#include "game/world/tasks/drool_task.h"
#include "game/world/tasks/pickup_tasks.h"
#include "game/world/tasks/play_animation_task.h"
#include "game/world/tasks/walk_to_task.h"

using namespace Kesh;

namespace {

// The patients below the node who wait to be picked up, in search order.
std::vector<Patient*> droolingPatients(GameNode* node) {
    std::vector<Patient*> patients;
    if (node) BaseLevel::collectLiveNodes(node, patients);
    patients.erase(std::remove_if(patients.begin(), patients.end(), [](Patient* p) { return !p->isReadyForPickup(); }),
                   patients.end());
    return patients;
}

bool isActiveResident(Object* resident) {
    return resident && LuaVar((*resident)["residentActive"]) == true;
}

}  // namespace

void GameLevel::notePatientWaitingForPickup(Patient* patient) {
    if (patient) waitingForPickup_.emplace_back(patient);
}

bool GameLevel::anyNotedPatientReady() {
    bool ready = false;
    std::erase_if(waitingForPickup_, [&ready](const WeakRef<Patient>& noted) {
        SmartPtr<Patient> patient = noted.lock();
        if (!patient || patient->isObsolete() || !patient->isWaitingForPickup()) return true;
        ready = ready || patient->isReadyForPickup();
        return false;
    });
    return ready;
}

bool GameLevel::hasPatientWaitingForPickup() {
    if (getStoryDepth() > 0 || (phase_ != kPhaseShift && phase_ != kPhaseShiftOver)) return false;
    if (!isActiveResident(resident_.get()) || !gameLayer_ || !anyNotedPatientReady()) return false;
    return !droolingPatients(gameLayer_.get()).empty();
}

void GameLevel::updatePatientPickup() {
    if (getStoryDepth() > 0 || phase_ < kPhaseShift || phase_ > kPhaseShiftOver) return;
    Object* resident = resident_.get();
    if (!isActiveResident(resident) && !(LuaVar((*this)["noResident"]) == true)) return;
    // Only a frame with a noted patient ready walks the layer, which gives
    // the order of the run.
    if (!anyNotedPatientReady()) return;
    const std::vector<Patient*> patients = droolingPatients(gameLayer_.get());
    if (patients.empty()) return;

    // The challenge hears of each patient once it has gone.
    auto toldChallenge = [this](Patient* patient) -> std::shared_ptr<Task> {
        if (!challengeManager_) return nullptr;
        WeakRef<GameLevel> level(this);
        WeakRef<Patient> gone(patient);
        return std::make_shared<CallTask>([level, gone]() {
            SmartPtr<GameLevel> held = level.lock();
            if (const std::shared_ptr<Challenge> challenge = held ? held->currentChallenge() : nullptr)
                challenge->onPatientLeft(gone.lock().get(), false);
        });
    };
    auto scheduled = [this](Patient* patient) {
        patient->clearWaitingForPickup();
        if (patient == selectedObject_.get()) deselectObject();
    };

    if (resident) {
        resident->addTask(std::make_shared<StartPatientPickupTask>());
        for (Patient* patient : patients) {
            scheduled(patient);
            Target target = patient->workTarget();
            if (Station* station = patient->getStation(); station && LuaVar((*station)["accessPos"]).isTable())
                target = Target((*station)["accessPos"]);
            resident->addTask(std::make_shared<WalkToTask>(target, false, WalkToTask::kNoDirection));
            // Once, 180 ms a frame, then back to the resident's own animation.
            resident->addTask(std::make_shared<PlayAnimationTask>(
                Animation("come-patient", 1, Animation::Default, 180.0f, false)));
            resident->addTask(std::make_shared<DroolTask>(patient));
            // A room without exits gives the resident nowhere to take the
            // patient: that walk is left out.
            if (!exits_.empty())
                resident->addTask(std::make_shared<WalkToTask>(Target(exits_[0].x, exits_[0].y), false,
                                                               WalkToTask::kNoDirection));
            resident->addTask(std::make_shared<Task>(300));
            if (std::shared_ptr<Task> tell = toldChallenge(patient)) resident->addTask(tell);
        }
        resident->addTask(std::make_shared<EndPatientPickupTask>());
        return;
    }
    for (Patient* patient : patients) {
        scheduled(patient);
        DroolTask::leadOut(patient);
        if (std::shared_ptr<Task> tell = toldChallenge(patient)) patient->addTask(tell);
    }
}

bool GameLevel::isEntertainerSelected() {
    StationaryCharacter* entertainer = getEntertainer();
    return entertainer && static_cast<Object*>(entertainer) == selectedObject_.get();
}
