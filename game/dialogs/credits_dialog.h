#pragma once
// CreditsDialog: Lua class "CreditsDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class CreditsDialog : public DialogEx {
public:
    CreditsDialog();
    static void registerLuaClass(Kesh::LuaState* state);
};
