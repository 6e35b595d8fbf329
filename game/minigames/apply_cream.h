#pragma once
// ApplyCream: Lua class "ApplyCream" on "Sprite",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "sprites/sprite.h"

class ApplyCream : public Kesh::Sprite {
public:
    ApplyCream();
    static void registerLuaClass(Kesh::LuaState* state);
};
