/*
 * Counts down the metres the heroine may still walk. Walking only adds to the raw total, and each
 * update turns that total into the metres left, failing once none remain.
 */
#include "game/world/challenges/hero/travel_less_than_x_distance_challenge.h"

#include <cstdint>

#include "game/world/challenges/hero/heroine.h"
#include "game/world/level/whole_numbers.h"
#include "script/lua_binding.h"

using namespace Kesh;

TravelLessThanXDistanceChallenge::TravelLessThanXDistanceChallenge() {
    setLuaClass("TravelLessThanXDistanceChallenge");
}

void TravelLessThanXDistanceChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "TravelLessThanXDistanceChallenge", "Challenge");
}

void TravelLessThanXDistanceChallenge::onHeroWalked(float distance) { walked_ += double(distance); }

void TravelLessThanXDistanceChallenge::update(int) {
    // The subtraction runs in 64 bits and is saturated into an int, so a huge goal or walk cannot
    // overflow. For example, a goal of 50 with 50 metres walked leaves 0, which fails.
    const int remaining = WholeNumbers::saturated(int64_t(goal_) - Heroine::metres(walked_));
    if (remaining < 1) fail();
    // Progress is set even after failing, so it can show zero or less.
    setProgress(remaining);
}
