/*
 * Adds up the heroine's walked distance and shows it, converted by Heroine::metres, as the
 * challenge's progress.
 */
#include "game/world/challenges/hero/travel_distance_challenge.h"

#include "game/world/challenges/hero/heroine.h"
#include "script/lua_binding.h"

using namespace Kesh;

TravelDistanceChallenge::TravelDistanceChallenge() { setLuaClass("TravelDistanceChallenge"); }

void TravelDistanceChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "TravelDistanceChallenge", "Challenge");
}

// The raw total is summed and converted as a whole each time, so short steps are not lost by
// converting each one alone.
void TravelDistanceChallenge::onHeroWalked(float distance) {
    walked_ += double(distance);
    setProgress(Heroine::metres(walked_));
}
