/*
 * Fails when a product added to a tray has the same name as the one added just before it.
 */
#include "game/world/challenges/products/dont_make_x_same_products_in_a_row_challenge.h"

#include "nodes/game_node.h"
#include "script/lua_binding.h"

using namespace Kesh;

DontMakeXSameProductsInARowChallenge::DontMakeXSameProductsInARowChallenge() {
    setLuaClass("DontMakeXSameProductsInARowChallenge");
}

void DontMakeXSameProductsInARowChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "DontMakeXSameProductsInARowChallenge", "Challenge");
}

void DontMakeXSameProductsInARowChallenge::onProductAddedToTray(GameNode* product) {
    if (!product) return;
    // The name is compared before it is recorded, and it is recorded even after a failure, so A,
    // A, B, B fails twice. A null product leaves the record unchanged.
    if (product->getName() == lastProduct_) fail();
    lastProduct_ = product->getName();
}
