#pragma once
// HintDialog: Lua class "HintDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "dialogs/dialog_ex.h"
#include "script/object_factory.h"

class HintDialog : public DialogEx {
public:
    HintDialog();
    static void registerLuaClass(Kesh::LuaState* state);
    using HintDialogFactory = Kesh::NodeFactory<HintDialog>;
};
