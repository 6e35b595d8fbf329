#pragma once
// CreamSprite: Lua class "CreamSprite" on "Sprite",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "sprites/sprite.h"

class CreamSprite : public Kesh::Sprite {
public:
    CreamSprite();
    static void registerLuaClass(Kesh::LuaState* state);
};
