#pragma once
// FollowCharacter: Lua class "FollowCharacter" on "StationaryCharacter",
// created by that name through the game's class registry.

#include "game/world/characters/stationary_character.h"
#include "script/object_factory.h"

class FollowCharacter : public StationaryCharacter {
public:
    FollowCharacter();
    static void registerLuaClass(Kesh::LuaState* state);
};
