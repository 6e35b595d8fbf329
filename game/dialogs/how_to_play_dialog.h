#pragma once
// HowToPlayDialog: Lua class "HowToPlayDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class HowToPlayDialog : public DialogEx {
public:
    HowToPlayDialog();
    static void registerLuaClass(Kesh::LuaState* state);
};
