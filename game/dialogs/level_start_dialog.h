#pragma once
// LevelStartDialog: Lua class "LevelStartDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "dialogs/dialog_ex.h"
#include "script/object_factory.h"

class LevelStartDialog : public DialogEx {
public:
    LevelStartDialog();
    static void registerLuaClass(Kesh::LuaState* state);
    using LevelStartDialogFactory = Kesh::NodeFactory<LevelStartDialog>;
};
