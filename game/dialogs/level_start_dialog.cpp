#include "dialogs/level_start_dialog.h"

#include "script/lua_binding.h"

LevelStartDialog::LevelStartDialog() { setLuaClass("LevelStartDialog"); }

void LevelStartDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "LevelStartDialog", "DialogEx");
}
