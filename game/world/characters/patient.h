#pragma once
// Patient: Lua class "Patient" on "Character",
// created by that name through the game's class registry.

#include "game/world/characters/character.h"
#include "script/object_factory.h"

class Patient : public Character {
public:
    Patient();
    static void registerLuaClass(Kesh::LuaState* state);
};
