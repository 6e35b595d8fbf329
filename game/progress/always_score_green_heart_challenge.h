#pragma once
// AlwaysScoreGreenHeartChallenge: Lua class "AlwaysScoreGreenHeartChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "progress/challenge.h"
#include "script/object_factory.h"

class AlwaysScoreGreenHeartChallenge : public Challenge {
public:
    AlwaysScoreGreenHeartChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    using AlwaysScoreGreenHeartChallengeFactory = Kesh::SharedObjectFactory<AlwaysScoreGreenHeartChallenge>;
};
