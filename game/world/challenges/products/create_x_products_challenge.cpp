#include "game/world/challenges/products/create_x_products_challenge.h"

#include "script/lua_binding.h"

CreateXProductsChallenge::CreateXProductsChallenge() { setLuaClass("CreateXProductsChallenge"); }

void CreateXProductsChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "CreateXProductsChallenge", "Challenge");
}
