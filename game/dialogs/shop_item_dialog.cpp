#include "game/dialogs/shop_item_dialog.h"

#include "script/lua_binding.h"

ShopItemDialog::ShopItemDialog() { setLuaClass("ShopItemDialog"); }

void ShopItemDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "ShopItemDialog", "DialogEx");
}
