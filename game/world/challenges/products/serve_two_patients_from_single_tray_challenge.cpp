/*
 * Counts pairs of deliveries that have no tray addition between them.
 */
#include "game/world/challenges/products/serve_two_patients_from_single_tray_challenge.h"

#include "script/lua_binding.h"

using namespace Kesh;

ServeTwoPatientsFromSingleTrayChallenge::ServeTwoPatientsFromSingleTrayChallenge() {
    setLuaClass("ServeTwoPatientsFromSingleTrayChallenge");
}

void ServeTwoPatientsFromSingleTrayChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "ServeTwoPatientsFromSingleTrayChallenge", "Challenge");
}

// Any addition to any tray starts the pair over.
void ServeTwoPatientsFromSingleTrayChallenge::onProductAddedToTray(GameNode*) { deliveredSinceAddition_ = 0; }

void ServeTwoPatientsFromSingleTrayChallenge::onProductRemovedFromTray(GameNode*, bool delivered, bool) {
    // Non-deliveries leave the counter as it is. The first delivery brings it to 1 and returns;
    // the second brings it to 2, resets it and counts 1.
    if (!delivered || ++deliveredSinceAddition_ <= 1) return;
    deliveredSinceAddition_ = 0;
    count(1);
}
