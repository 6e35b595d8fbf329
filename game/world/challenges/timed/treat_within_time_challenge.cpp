#include "game/world/challenges/timed/treat_within_time_challenge.h"

#include "script/lua_binding.h"

TreatWithinTimeChallenge::TreatWithinTimeChallenge() { setLuaClass("TreatWithinTimeChallenge"); }

void TreatWithinTimeChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "TreatWithinTimeChallenge", "Challenge");
}
