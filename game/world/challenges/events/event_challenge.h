#pragma once
// EventChallenge: Lua class "EventChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class EventChallenge : public Challenge {
public:
    EventChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};
