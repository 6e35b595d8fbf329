/*
 * Counts one for each product added to a tray whose name exactly equals id_.
 */
#include "game/world/challenges/products/create_x_products_challenge.h"

#include "nodes/game_node.h"
#include "script/lua_binding.h"

using namespace Kesh;

CreateXProductsChallenge::CreateXProductsChallenge() { setLuaClass("CreateXProductsChallenge"); }

void CreateXProductsChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "CreateXProductsChallenge", "Challenge");
}

void CreateXProductsChallenge::onProductAddedToTray(GameNode* product) {
    // A null product counts nothing.
    if (product && product->getName() == id_) count(1);
}
