#pragma once
// ManagementIssuesChallenge: Lua class "ManagementIssuesChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class ManagementIssuesChallenge : public Challenge {
public:
    ManagementIssuesChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};
