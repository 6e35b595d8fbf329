#pragma once
// Patient: a character who comes to be treated (Lua class "Patient" on
// "Character", created by that name through the game's class registry). So
// far: its state and its disease (the character's), which may be missing,
// and the player's click, which makes it the level's selected object (the
// earlier selection dropped) and not clickable while it is.

#include <memory>

#include "game/world/characters/character.h"
#include "script/object_factory.h"

class Disease;

class Patient : public Character {
public:
    Patient();
    static void registerLuaClass(Kesh::LuaState* state);
    bool onClick() override;
};
