#include "game/world/challenges/patients/treat_different_patients_challenge.h"

#include "script/lua_binding.h"

TreatDifferentPatientsChallenge::TreatDifferentPatientsChallenge() { setLuaClass("TreatDifferentPatientsChallenge"); }

void TreatDifferentPatientsChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "TreatDifferentPatientsChallenge", "Challenge");
}
