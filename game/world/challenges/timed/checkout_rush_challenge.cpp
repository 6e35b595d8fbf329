#include "game/world/challenges/timed/checkout_rush_challenge.h"

#include "script/lua_binding.h"

CheckoutRushChallenge::CheckoutRushChallenge() { setLuaClass("CheckoutRushChallenge"); }

void CheckoutRushChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "CheckoutRushChallenge", "Challenge");
}
