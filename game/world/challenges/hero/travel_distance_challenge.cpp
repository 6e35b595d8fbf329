#include "game/world/challenges/hero/travel_distance_challenge.h"

#include "script/lua_binding.h"

TravelDistanceChallenge::TravelDistanceChallenge() { setLuaClass("TravelDistanceChallenge"); }

void TravelDistanceChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "TravelDistanceChallenge", "Challenge");
}
