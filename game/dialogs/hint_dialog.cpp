#include "dialogs/hint_dialog.h"

#include "script/lua_binding.h"

HintDialog::HintDialog() { setLuaClass("HintDialog"); }

void HintDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "HintDialog", "DialogEx");
}
