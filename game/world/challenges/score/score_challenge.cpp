/*
 * Reads the star level that completes the challenge from scoreLevel.
 */
#include "game/world/challenges/score/score_challenge.h"

#include "game/world/level/whole_numbers.h"
#include "script/lua_binding.h"

using namespace Kesh;

ScoreChallenge::ScoreChallenge() { setLuaClass("ScoreChallenge"); }

void ScoreChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "ScoreChallenge", "Challenge");
}

void ScoreChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    const LuaVar level = table.isTable() ? table.get("scoreLevel") : LuaVar();
    // A missing scoreLevel, or false, keeps the default of 1.
    if (level.isNil() || level == false) return;
    // A boolean that reaches this line can only be true, so it counts as 1.
    starLevel_ = level.isBoolean() ? 1 : WholeNumbers::fromNumber(level.toNumber());
}
