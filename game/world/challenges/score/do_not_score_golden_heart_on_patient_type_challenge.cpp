#include "game/world/challenges/score/do_not_score_golden_heart_on_patient_type_challenge.h"

#include "script/lua_binding.h"

DoNotScoreGoldenHeartOnPatientTypeChallenge::DoNotScoreGoldenHeartOnPatientTypeChallenge() { setLuaClass("DoNotScoreGoldenHeartOnPatientTypeChallenge"); }

void DoNotScoreGoldenHeartOnPatientTypeChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "DoNotScoreGoldenHeartOnPatientTypeChallenge", "Challenge");
}
