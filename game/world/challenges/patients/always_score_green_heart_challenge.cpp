#include "game/world/challenges/patients/always_score_green_heart_challenge.h"

#include "script/lua_binding.h"

AlwaysScoreGreenHeartChallenge::AlwaysScoreGreenHeartChallenge() { setLuaClass("AlwaysScoreGreenHeartChallenge"); }

void AlwaysScoreGreenHeartChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "AlwaysScoreGreenHeartChallenge", "Challenge");
}
