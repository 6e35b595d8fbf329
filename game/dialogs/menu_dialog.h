#pragma once
// MenuDialog: Lua class "MenuDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class MenuDialog : public DialogEx {
public:
    MenuDialog();
    static void registerLuaClass(Kesh::LuaState* state);
};
