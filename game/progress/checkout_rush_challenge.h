#pragma once
// CheckoutRushChallenge: Lua class "CheckoutRushChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "progress/challenge.h"
#include "script/object_factory.h"

class CheckoutRushChallenge : public Challenge {
public:
    CheckoutRushChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    using CheckoutRushChallengeFactory = Kesh::SharedObjectFactory<CheckoutRushChallenge>;
};
