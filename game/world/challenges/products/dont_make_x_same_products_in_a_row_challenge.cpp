#include "game/world/challenges/products/dont_make_x_same_products_in_a_row_challenge.h"

#include "script/lua_binding.h"

DontMakeXSameProductsInARowChallenge::DontMakeXSameProductsInARowChallenge() { setLuaClass("DontMakeXSameProductsInARowChallenge"); }

void DontMakeXSameProductsInARowChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "DontMakeXSameProductsInARowChallenge", "Challenge");
}
