/*
 * Counts one for every quick bonus, whether for a treatment, an assignment or a gesture. The
 * hearts are ignored, so a bonus of 3 hearts still adds 1.
 */
#include "game/world/challenges/patients/quick_bonuses_challenge.h"

#include "script/lua_binding.h"

using namespace Kesh;

QuickBonusesChallenge::QuickBonusesChallenge() { setLuaClass("QuickBonusesChallenge"); }

void QuickBonusesChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "QuickBonusesChallenge", "Challenge");
}

void QuickBonusesChallenge::onQuickTreatmentBonus(Patient*, int) { count(1); }

void QuickBonusesChallenge::onQuickAssignBonus(Patient*, int) { count(1); }

void QuickBonusesChallenge::onQuickGestureBonus(Patient*, int) { count(1); }
