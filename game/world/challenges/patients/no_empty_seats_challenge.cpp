/*
 * Counts a patient entering the queue when, at the time of the call, the level's entrance queue
 * reports no free position.
 */
#include "game/world/challenges/patients/no_empty_seats_challenge.h"

#include "game/world/level/game_level.h"
#include "game/world/stations/queue.h"
#include "game/world/stations/station.h"
#include "script/lua_binding.h"

using namespace Kesh;

NoEmptySeatsChallenge::NoEmptySeatsChallenge() { setLuaClass("NoEmptySeatsChallenge"); }

void NoEmptySeatsChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "NoEmptySeatsChallenge", "Challenge");
}

void NoEmptySeatsChallenge::onPatientEnteredQueue(Patient*) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // Level, entrance station and queue are each checked in turn, so if any one is missing nothing
    // is counted.
    Station* entrance = level ? level->getEnterQueue() : nullptr;
    Queue* queue = entrance ? entrance->getQueue() : nullptr;
    if (queue && queue->freePositionCount() < 1) count(1);
}
