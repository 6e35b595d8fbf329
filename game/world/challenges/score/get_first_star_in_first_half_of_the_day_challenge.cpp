#include "game/world/challenges/score/get_first_star_in_first_half_of_the_day_challenge.h"

#include "script/lua_binding.h"

GetFirstStarInFirstHalfOfTheDayChallenge::GetFirstStarInFirstHalfOfTheDayChallenge() { setLuaClass("GetFirstStarInFirstHalfOfTheDayChallenge"); }

void GetFirstStarInFirstHalfOfTheDayChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "GetFirstStarInFirstHalfOfTheDayChallenge", "Challenge");
}
