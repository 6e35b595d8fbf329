/*
 * Fails on any tray removal that is neither a delivery nor flagged as other.
 */
#include "game/world/challenges/products/no_mistakes_challenge.h"

#include "script/lua_binding.h"

using namespace Kesh;

NoMistakesChallenge::NoMistakesChallenge() { setLuaClass("NoMistakesChallenge"); }

void NoMistakesChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "NoMistakesChallenge", "Challenge");
}

void NoMistakesChallenge::onProductRemovedFromTray(GameNode*, bool delivered, bool other) {
    // The product pointer is ignored; only the two flags decide.
    if (!delivered && !other) fail();
}
