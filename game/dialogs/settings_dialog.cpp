#include "game/dialogs/settings_dialog.h"

#include "script/lua_binding.h"

SettingsDialog::SettingsDialog() { setLuaClass("SettingsDialog"); }

void SettingsDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "SettingsDialog", "DialogEx");
}
