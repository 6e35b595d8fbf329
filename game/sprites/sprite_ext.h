#pragma once
// SpriteExt: Lua class "SpriteExt" on "Sprite",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "sprites/sprite.h"

class SpriteExt : public Kesh::Sprite {
public:
    SpriteExt();
    static void registerLuaClass(Kesh::LuaState* state);
    using SpriteExtFactory = Kesh::NodeFactory<SpriteExt>;
};
