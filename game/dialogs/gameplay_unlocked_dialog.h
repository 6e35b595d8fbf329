#pragma once
// GameplayUnlockedDialog: Lua class "GameplayUnlockedDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class GameplayUnlockedDialog : public DialogEx {
public:
    GameplayUnlockedDialog();
    static void registerLuaClass(Kesh::LuaState* state);
};
