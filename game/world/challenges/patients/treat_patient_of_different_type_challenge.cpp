#include "game/world/challenges/patients/treat_patient_of_different_type_challenge.h"

#include "script/lua_binding.h"

TreatPatientOfDifferentTypeChallenge::TreatPatientOfDifferentTypeChallenge() { setLuaClass("TreatPatientOfDifferentTypeChallenge"); }

void TreatPatientOfDifferentTypeChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "TreatPatientOfDifferentTypeChallenge", "Challenge");
}
