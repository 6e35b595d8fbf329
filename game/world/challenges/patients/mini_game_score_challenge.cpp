#include "game/world/challenges/patients/mini_game_score_challenge.h"

#include "script/lua_binding.h"

MiniGameScoreChallenge::MiniGameScoreChallenge() { setLuaClass("MiniGameScoreChallenge"); }

void MiniGameScoreChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "MiniGameScoreChallenge", "Challenge");
}
