/*
 * Fails the challenge when a stock change lowers a stock below the goal; any stock name is
 * accepted.
 */
#include "game/world/challenges/products/minimum_stock_challenge.h"

#include "script/lua_binding.h"

using namespace Kesh;

MinimumStockChallenge::MinimumStockChallenge() { setLuaClass("MinimumStockChallenge"); }

void MinimumStockChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "MinimumStockChallenge", "Challenge");
}

void MinimumStockChallenge::onStockChanged(const utf8string&, int stock, int change) {
    // With goal 5, a drop from 6 to 4 (change -2) fails, but a rise to 4 does not.
    if (change < 0 && stock < goal_) fail();
}
