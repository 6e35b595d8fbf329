#include "game/dialogs/credits_dialog.h"

#include "script/lua_binding.h"

CreditsDialog::CreditsDialog() { setLuaClass("CreditsDialog"); }

void CreditsDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "CreditsDialog", "DialogEx");
}
