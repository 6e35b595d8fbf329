#pragma once
// GoldenCheckoutsChallenge: Lua class "GoldenCheckoutsChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "progress/challenge.h"
#include "script/object_factory.h"

class GoldenCheckoutsChallenge : public Challenge {
public:
    GoldenCheckoutsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    using GoldenCheckoutsChallengeFactory = Kesh::SharedObjectFactory<GoldenCheckoutsChallenge>;
};
