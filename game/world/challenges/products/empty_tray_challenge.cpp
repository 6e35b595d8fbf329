/*
 * Fails as soon as a product leaves a tray with neither delivered nor other set. When the shift
 * closes, the result is settled by the heroine's tray.
 */
#include "game/world/challenges/products/empty_tray_challenge.h"

#include "game/world/challenges/products/tray_products.h"
#include "script/lua_binding.h"

using namespace Kesh;

EmptyTrayChallenge::EmptyTrayChallenge() { setLuaClass("EmptyTrayChallenge"); }

void EmptyTrayChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "EmptyTrayChallenge", "Challenge");
}

void EmptyTrayChallenge::onProductRemovedFromTray(GameNode*, bool delivered, bool other) {
    if (!delivered && !other) fail();
}

void EmptyTrayChallenge::onShiftClosed() {
    // A count of zero completes the challenge; any products left on the tray fail it.
    if (TrayProducts::count(TrayProducts::heroTray()) == 0)
        complete();
    else
        fail();
}
