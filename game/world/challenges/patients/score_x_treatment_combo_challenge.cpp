#include "game/world/challenges/patients/score_x_treatment_combo_challenge.h"

#include "script/lua_binding.h"

using namespace Kesh;

ScoreXTreatmentComboChallenge::ScoreXTreatmentComboChallenge() { setLuaClass("ScoreXTreatmentComboChallenge"); }

void ScoreXTreatmentComboChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "ScoreXTreatmentComboChallenge", "Challenge");
}

void ScoreXTreatmentComboChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    // getInt runs only on a table; without one, the default of 2 stays.
    if (table.isTable()) table.getInt("numComboPatients", minimumChain_);
}

void ScoreXTreatmentComboChallenge::onTreatmentCombo(int chain) {
    // With the default of 2, each chain of 2 or more counts one, and a chain of 1 counts nothing.
    if (chain >= minimumChain_) count(1);
}
