#pragma once
// LevelDoneDialog: Lua class "LevelDoneDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class LevelDoneDialog : public DialogEx {
public:
    LevelDoneDialog();
    static void registerLuaClass(Kesh::LuaState* state);
};
