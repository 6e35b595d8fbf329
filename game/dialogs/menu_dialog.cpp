#include "game/dialogs/menu_dialog.h"

#include "script/lua_binding.h"

MenuDialog::MenuDialog() { setLuaClass("MenuDialog"); }

void MenuDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "MenuDialog", "DialogEx");
}
