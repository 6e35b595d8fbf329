#pragma once
// HealthSprite: Lua class "HealthSprite" on "SpriteExt",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "sprites/sprite_ext.h"

class HealthSprite : public SpriteExt {
public:
    HealthSprite();
    static void registerLuaClass(Kesh::LuaState* state);
    using HealthSpriteFactory = Kesh::NodeFactory<HealthSprite>;
};
