#include "game/world/challenges/timed/serve_patients_in_a_minute_challenge.h"

#include "script/lua_binding.h"

ServePatientsInAMinuteChallenge::ServePatientsInAMinuteChallenge() { setLuaClass("ServePatientsInAMinuteChallenge"); }

void ServePatientsInAMinuteChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "ServePatientsInAMinuteChallenge", "Challenge");
}
