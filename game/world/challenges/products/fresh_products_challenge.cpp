#include "game/world/challenges/products/fresh_products_challenge.h"

#include "script/lua_binding.h"

FreshProductsChallenge::FreshProductsChallenge() { setLuaClass("FreshProductsChallenge"); }

void FreshProductsChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "FreshProductsChallenge", "Challenge");
}
