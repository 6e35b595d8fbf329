#include "game/world/challenges/hero/travel_less_than_x_distance_challenge.h"

#include "script/lua_binding.h"

TravelLessThanXDistanceChallenge::TravelLessThanXDistanceChallenge() { setLuaClass("TravelLessThanXDistanceChallenge"); }

void TravelLessThanXDistanceChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "TravelLessThanXDistanceChallenge", "Challenge");
}
