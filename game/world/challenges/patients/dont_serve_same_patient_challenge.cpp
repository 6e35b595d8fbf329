#include "game/world/challenges/patients/dont_serve_same_patient_challenge.h"

#include "script/lua_binding.h"

DontServeSamePatientChallenge::DontServeSamePatientChallenge() { setLuaClass("DontServeSamePatientChallenge"); }

void DontServeSamePatientChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "DontServeSamePatientChallenge", "Challenge");
}
