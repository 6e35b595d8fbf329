#pragma once
// IngredientButton: Lua class "IngredientButton" on "Object",
// created by that name through the game's class registry.

#include "game/world/objects/object.h"
#include "script/object_factory.h"

class IngredientButton : public Object {
public:
    IngredientButton();
    static void registerLuaClass(Kesh::LuaState* state);
};
