#include "game/dialogs/level_done_dialog.h"

#include "script/lua_binding.h"

LevelDoneDialog::LevelDoneDialog() { setLuaClass("LevelDoneDialog"); }

void LevelDoneDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "LevelDoneDialog", "DialogEx");
}
