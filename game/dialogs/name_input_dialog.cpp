#include "game/dialogs/name_input_dialog.h"

#include "script/lua_binding.h"

NameInputDialog::NameInputDialog() { setLuaClass("NameInputDialog"); }

void NameInputDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "NameInputDialog", "DialogEx");
}
