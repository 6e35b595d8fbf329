#pragma once
// HealthSprite: Lua class "HealthSprite" on "SpriteExt",
// created by that name through the game's class registry.

#include "game/sprites/sprite_ext.h"
#include "script/object_factory.h"

class HealthSprite : public SpriteExt {
public:
    HealthSprite();
    static void registerLuaClass(Kesh::LuaState* state);
};
