#include "game/world/challenges/patients/entertain_x_patients_challenge.h"

#include "script/lua_binding.h"

EntertainXPatientsChallenge::EntertainXPatientsChallenge() { setLuaClass("EntertainXPatientsChallenge"); }

void EntertainXPatientsChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "EntertainXPatientsChallenge", "Challenge");
}
