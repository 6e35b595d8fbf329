#include "game/world/challenges/patients/no_empty_seats_challenge.h"

#include "script/lua_binding.h"

NoEmptySeatsChallenge::NoEmptySeatsChallenge() { setLuaClass("NoEmptySeatsChallenge"); }

void NoEmptySeatsChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "NoEmptySeatsChallenge", "Challenge");
}
