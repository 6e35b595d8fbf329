#include "game/dialogs/player_select_dialog.h"

#include "script/lua_binding.h"

PlayerSelectDialog::PlayerSelectDialog() { setLuaClass("PlayerSelectDialog"); }

void PlayerSelectDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "PlayerSelectDialog", "DialogEx");
}
