#pragma once
// CreateXProductsChallenge: Lua class "CreateXProductsChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "progress/challenge.h"
#include "script/object_factory.h"

class CreateXProductsChallenge : public Challenge {
public:
    CreateXProductsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    using CreateXProductsChallengeFactory = Kesh::SharedObjectFactory<CreateXProductsChallenge>;
};
