#include "game/dialogs/how_to_play_dialog.h"

#include "script/lua_binding.h"

HowToPlayDialog::HowToPlayDialog() { setLuaClass("HowToPlayDialog"); }

void HowToPlayDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "HowToPlayDialog", "DialogEx");
}
