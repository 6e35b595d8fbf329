/*
 * Two one-shot tasks bracket the resident's run to fetch a patient. The start lowers the actor's
 * Lua "patientPickup" by 1. The end raises it by 1 and may send the actor walking back to the
 * resident spot. Both do all their work in onStart and return false.
 */
#include "game/world/tasks/pickup_tasks.h"

#include "game/world/characters/character.h"
#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/tasks/walk_to_task.h"

using namespace Kesh;

void movePatientPickupCount(Object* actor, int change) {
    // Without an actor or a Lua table on it, nothing is read or written.
    if (!actor || !actor->getLuaTable().isTable()) return;
    const LuaVar count = (*actor)["patientPickup"];
    // A value that is no number, nil included, counts as 0. The sum is saturated by WholeNumbers
    // before it is stored.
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
    // The count has already moved. Only the walk back is skipped, while another patient waits or
    // once the phase has reached shift over.
    if (!actor || !level || level->hasPatientWaitingForPickup() || level->getPhase() >= GameLevel::kPhaseShiftOver)
        return false;
    const PointF spot = level->getResidentSpot();
    actor->addTask(
        std::make_shared<WalkToTask>(Target(spot.x, spot.y), true, Character::directionTowardViewMiddle(spot.x)));
    return false;
}
