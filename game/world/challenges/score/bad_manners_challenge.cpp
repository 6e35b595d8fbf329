/*
 * Counts checkouts of the matching type whose hearts are at most numHearts, and fails once the
 * count passes the goal.
 */
#include "game/world/challenges/score/bad_manners_challenge.h"

#include "game/world/characters/patient.h"
#include "script/lua_binding.h"

using namespace Kesh;

BadMannersChallenge::BadMannersChallenge() { setLuaClass("BadMannersChallenge"); }

void BadMannersChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "BadMannersChallenge", "Challenge");
}

void BadMannersChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    if (table.isTable()) table.getInt("numHearts", heartLimit_);
}

void BadMannersChallenge::onPatientCheckedOut(Patient* patient) {
    // An empty id_ matches every type; a patient with more hearts than heartLimit_ is not a bad
    // checkout.
    if (!patient || (!id_.empty() && id_ != patient->getTraits()) || patient->getHearts() > heartLimit_) return;
    // With goal 3, the fourth bad checkout finds counted_ at 3 and fails. It is still counted, so
    // progress becomes 4 and no longer equals the goal.
    if (counted_ >= goal_) fail();
    count(1);
    ++counted_;
}
