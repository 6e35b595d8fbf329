#pragma once
// Character: Lua class "Character" on "Object",
// created by that name through the game's class registry.

#include "objects/object.h"
#include "script/object_factory.h"

class Character : public Object {
public:
    Character();
    static void registerLuaClass(Kesh::LuaState* state);
    using CharacterFactory = Kesh::NodeFactory<Character>;
};
