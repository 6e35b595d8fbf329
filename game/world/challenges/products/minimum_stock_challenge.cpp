#include "game/world/challenges/products/minimum_stock_challenge.h"

#include "script/lua_binding.h"

MinimumStockChallenge::MinimumStockChallenge() { setLuaClass("MinimumStockChallenge"); }

void MinimumStockChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "MinimumStockChallenge", "Challenge");
}
