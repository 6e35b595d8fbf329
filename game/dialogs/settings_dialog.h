#pragma once
// SettingsDialog: Lua class "SettingsDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "dialogs/dialog_ex.h"
#include "script/object_factory.h"

class SettingsDialog : public DialogEx {
public:
    SettingsDialog();
    static void registerLuaClass(Kesh::LuaState* state);
    using SettingsDialogFactory = Kesh::NodeFactory<SettingsDialog>;
};
