#pragma once
// BadMannersChallenge: Lua class "BadMannersChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "progress/challenge.h"
#include "script/object_factory.h"

class BadMannersChallenge : public Challenge {
public:
    BadMannersChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    using BadMannersChallengeFactory = Kesh::SharedObjectFactory<BadMannersChallenge>;
};
