#pragma once
// ComboOnlyScoresChallenge: Lua class "ComboOnlyScoresChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class ComboOnlyScoresChallenge : public Challenge {
public:
    ComboOnlyScoresChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};
