#pragma once
// NoEmptySeatsChallenge: Lua class "NoEmptySeatsChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "progress/challenge.h"
#include "script/object_factory.h"

class NoEmptySeatsChallenge : public Challenge {
public:
    NoEmptySeatsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    using NoEmptySeatsChallengeFactory = Kesh::SharedObjectFactory<NoEmptySeatsChallenge>;
};
