#include "game/world/challenges/products/restock_products_challenge.h"

#include "script/lua_binding.h"

RestockProductsChallenge::RestockProductsChallenge() { setLuaClass("RestockProductsChallenge"); }

void RestockProductsChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "RestockProductsChallenge", "Challenge");
}
