#include "game/world/challenges/timed/spend_x_time_on_treatment_challenge.h"

#include "script/lua_binding.h"

SpendXTimeOnTreatmentChallenge::SpendXTimeOnTreatmentChallenge() { setLuaClass("SpendXTimeOnTreatmentChallenge"); }

void SpendXTimeOnTreatmentChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "SpendXTimeOnTreatmentChallenge", "Challenge");
}
