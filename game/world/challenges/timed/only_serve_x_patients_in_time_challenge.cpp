#include "game/world/challenges/timed/only_serve_x_patients_in_time_challenge.h"

#include "script/lua_binding.h"

OnlyServeXPatientsInTimeChallenge::OnlyServeXPatientsInTimeChallenge() { setLuaClass("OnlyServeXPatientsInTimeChallenge"); }

void OnlyServeXPatientsInTimeChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "OnlyServeXPatientsInTimeChallenge", "Challenge");
}
