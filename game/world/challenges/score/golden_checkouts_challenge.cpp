#include "game/world/challenges/score/golden_checkouts_challenge.h"

#include "script/lua_binding.h"

GoldenCheckoutsChallenge::GoldenCheckoutsChallenge() { setLuaClass("GoldenCheckoutsChallenge"); }

void GoldenCheckoutsChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "GoldenCheckoutsChallenge", "Challenge");
}
