#include "game/dialogs/who_is_who_dialog.h"

#include "script/lua_binding.h"

WhoIsWhoDialog::WhoIsWhoDialog() { setLuaClass("WhoIsWhoDialog"); }

void WhoIsWhoDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "WhoIsWhoDialog", "DialogEx");
}
