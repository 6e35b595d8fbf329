#include "game/world/challenges/score/score_x_hearts_for_each_patient_type_challenge.h"

#include "script/lua_binding.h"

ScoreXHeartsForEachPatientTypeChallenge::ScoreXHeartsForEachPatientTypeChallenge() { setLuaClass("ScoreXHeartsForEachPatientTypeChallenge"); }

void ScoreXHeartsForEachPatientTypeChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "ScoreXHeartsForEachPatientTypeChallenge", "Challenge");
}
