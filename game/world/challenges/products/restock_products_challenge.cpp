/*
 * Counts one step of progress for every restock report.
 */
#include "game/world/challenges/products/restock_products_challenge.h"

#include "script/lua_binding.h"

using namespace Kesh;

RestockProductsChallenge::RestockProductsChallenge() { setLuaClass("RestockProductsChallenge"); }

void RestockProductsChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "RestockProductsChallenge", "Challenge");
}

// Both the name and the reported count are ignored; a restock of any size counts as 1.
void RestockProductsChallenge::onRestock(const utf8string&, int) { count(1); }
