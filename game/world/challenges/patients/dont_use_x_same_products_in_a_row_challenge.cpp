#include "game/world/challenges/patients/dont_use_x_same_products_in_a_row_challenge.h"

#include "script/lua_binding.h"

DontUseXSameProductsInARowChallenge::DontUseXSameProductsInARowChallenge() { setLuaClass("DontUseXSameProductsInARowChallenge"); }

void DontUseXSameProductsInARowChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "DontUseXSameProductsInARowChallenge", "Challenge");
}
