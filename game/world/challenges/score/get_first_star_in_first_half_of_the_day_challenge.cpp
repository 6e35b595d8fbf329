/*
 * Each update compares the shift's elapsed fraction and score with the first star's score, to fail
 * or complete the challenge.
 */
#include "game/world/challenges/score/get_first_star_in_first_half_of_the_day_challenge.h"

#include "game/world/level/game_level.h"
#include "script/lua_binding.h"

using namespace Kesh;

GetFirstStarInFirstHalfOfTheDayChallenge::GetFirstStarInFirstHalfOfTheDayChallenge() { setLuaClass("GetFirstStarInFirstHalfOfTheDayChallenge"); }

void GetFirstStarInFirstHalfOfTheDayChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "GetFirstStarInFirstHalfOfTheDayChallenge", "Challenge");
}

void GetFirstStarInFirstHalfOfTheDayChallenge::update(int) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    if (!level) return;
    const int duration = level->getLevelDuration();
    // A zero duration fails at once rather than dividing by it. The fail test comes first, so a
    // star reached past the half still fails. With duration 120000 and elapsed 60000 the fraction
    // is exactly 0.5, which is not past the half.
    if (duration == 0 || level->getElapsedTime() / float(duration) > 0.5f)
        fail();
    else if (level->getScore() >= level->getStar1Score())
        complete();
}
