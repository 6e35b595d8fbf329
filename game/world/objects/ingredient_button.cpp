#include "game/world/objects/ingredient_button.h"

#include "script/lua_binding.h"

IngredientButton::IngredientButton() { setLuaClass("IngredientButton"); }

void IngredientButton::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Object>(state, "IngredientButton", "Object");
}
