#include "game/world/challenges/score/score_challenge.h"

#include "script/lua_binding.h"

ScoreChallenge::ScoreChallenge() { setLuaClass("ScoreChallenge"); }

void ScoreChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "ScoreChallenge", "Challenge");
}
