#pragma once
// CheckoutRushChallenge: Lua class "CheckoutRushChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class CheckoutRushChallenge : public Challenge {
public:
    CheckoutRushChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};
