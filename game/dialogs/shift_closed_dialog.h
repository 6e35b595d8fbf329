#pragma once
// ShiftClosedDialog: Lua class "ShiftClosedDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class ShiftClosedDialog : public DialogEx {
public:
    ShiftClosedDialog();
    static void registerLuaClass(Kesh::LuaState* state);
};
