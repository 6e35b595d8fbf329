#pragma once
// RestockProductsChallenge: Lua class "RestockProductsChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "progress/challenge.h"
#include "script/object_factory.h"

class RestockProductsChallenge : public Challenge {
public:
    RestockProductsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    using RestockProductsChallengeFactory = Kesh::SharedObjectFactory<RestockProductsChallenge>;
};
