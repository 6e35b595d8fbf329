#pragma once
// Grid: Lua class "Grid" on "Sprite",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "sprites/sprite.h"

class Grid : public Kesh::Sprite {
public:
    Grid();
    static void registerLuaClass(Kesh::LuaState* state);
    using GridFactory = Kesh::NodeFactory<Grid>;
};
