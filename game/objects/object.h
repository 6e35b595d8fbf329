#pragma once
// Object: Lua class "Object" on "SpriteExt",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "sprites/sprite_ext.h"

class Object : public SpriteExt {
public:
    Object();
    static void registerLuaClass(Kesh::LuaState* state);
    using ObjectFactory = Kesh::NodeFactory<Object>;
};
