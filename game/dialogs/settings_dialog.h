#pragma once
// SettingsDialog: Lua class "SettingsDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class SettingsDialog : public DialogEx {
public:
    SettingsDialog();
    static void registerLuaClass(Kesh::LuaState* state);
};
