#include "game/world/challenges/products/only_products_on_tray.h"

#include "script/lua_binding.h"

OnlyProductsOnTray::OnlyProductsOnTray() { setLuaClass("OnlyProductsOnTray"); }

void OnlyProductsOnTray::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "OnlyProductsOnTray", "Challenge");
}
