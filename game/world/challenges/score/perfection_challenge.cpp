#include "game/world/challenges/score/perfection_challenge.h"

#include "script/lua_binding.h"

PerfectionChallenge::PerfectionChallenge() { setLuaClass("PerfectionChallenge"); }

void PerfectionChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "PerfectionChallenge", "Challenge");
}
