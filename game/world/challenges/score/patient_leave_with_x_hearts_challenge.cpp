#include "game/world/challenges/score/patient_leave_with_x_hearts_challenge.h"

#include "script/lua_binding.h"

PatientLeaveWithXHeartsChallenge::PatientLeaveWithXHeartsChallenge() { setLuaClass("PatientLeaveWithXHeartsChallenge"); }

void PatientLeaveWithXHeartsChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "PatientLeaveWithXHeartsChallenge", "Challenge");
}
