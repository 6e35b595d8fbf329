#include "game/dialogs/shift_closed_dialog.h"

#include "script/lua_binding.h"

ShiftClosedDialog::ShiftClosedDialog() {
    setLuaClass("ShiftClosedDialog");
    setPlayShowHideSound(false);
}

void ShiftClosedDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "ShiftClosedDialog", "DialogEx");
}
