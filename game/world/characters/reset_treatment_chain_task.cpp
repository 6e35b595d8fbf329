/*
 * Starting the task zeroes the current shift's treatment chain, and returning false keeps the task
 * from running on.
 */
#include "game/world/characters/reset_treatment_chain_task.h"

#include "game/world/level/game_level.h"

bool ResetTreatmentChainTask::onStart() {
    if (GameLevel* shift = GameLevel::getCurrentGameLevel()) shift->setTreatmentChain(0);
    return false;
}
