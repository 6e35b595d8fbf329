#pragma once
// ThresholdSprite: Lua class "ThresholdSprite" on "Sprite",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "sprites/sprite.h"

class ThresholdSprite : public Kesh::Sprite {
public:
    ThresholdSprite();
    static void registerLuaClass(Kesh::LuaState* state);
    using ThresholdSpriteFactory = Kesh::NodeFactory<ThresholdSprite>;
};
