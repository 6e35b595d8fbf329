/*
 * Counts the checkout runs with at least numGoldenCharacters golden patients.
 */
#include "game/world/challenges/score/golden_checkouts_challenge.h"

#include "script/lua_binding.h"

using namespace Kesh;

GoldenCheckoutsChallenge::GoldenCheckoutsChallenge() { setLuaClass("GoldenCheckoutsChallenge"); }

void GoldenCheckoutsChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "GoldenCheckoutsChallenge", "Challenge");
}

void GoldenCheckoutsChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    if (table.isTable()) table.getInt("numGoldenCharacters", goldenMinimum_);
}

void GoldenCheckoutsChallenge::onCheckoutCombo(int, int golden) {
    // The run's checked-out total is ignored. With the minimum at 4, a run with four golden
    // patients counts 1 and one with three counts nothing.
    if (golden >= goldenMinimum_) count(1);
}
