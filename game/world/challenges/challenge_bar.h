#pragma once
// ChallengeBar: Lua class "ChallengeBar" on "Sprite",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "sprites/sprite.h"

class ChallengeBar : public Kesh::Sprite {
public:
    ChallengeBar();
    static void registerLuaClass(Kesh::LuaState* state);
};
