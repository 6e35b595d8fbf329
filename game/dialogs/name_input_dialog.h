#pragma once
// NameInputDialog: Lua class "NameInputDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class NameInputDialog : public DialogEx {
public:
    NameInputDialog();
    static void registerLuaClass(Kesh::LuaState* state);
};
