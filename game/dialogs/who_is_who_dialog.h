#pragma once
// WhoIsWhoDialog: Lua class "WhoIsWhoDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class WhoIsWhoDialog : public DialogEx {
public:
    WhoIsWhoDialog();
    static void registerLuaClass(Kesh::LuaState* state);
};
