#include "game/world/challenges/patients/score_x_treatment_combo_challenge.h"

#include "script/lua_binding.h"

ScoreXTreatmentComboChallenge::ScoreXTreatmentComboChallenge() { setLuaClass("ScoreXTreatmentComboChallenge"); }

void ScoreXTreatmentComboChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "ScoreXTreatmentComboChallenge", "Challenge");
}
