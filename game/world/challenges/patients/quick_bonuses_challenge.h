#pragma once
// QuickBonusesChallenge: Lua class "QuickBonusesChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class QuickBonusesChallenge : public Challenge {
public:
    QuickBonusesChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};
