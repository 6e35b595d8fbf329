#include "game/dialogs/gameplay_unlocked_dialog.h"

#include "script/lua_binding.h"

GameplayUnlockedDialog::GameplayUnlockedDialog() { setLuaClass("GameplayUnlockedDialog"); }

void GameplayUnlockedDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "GameplayUnlockedDialog", "DialogEx");
}
