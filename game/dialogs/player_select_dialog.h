#pragma once
// PlayerSelectDialog: Lua class "PlayerSelectDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class PlayerSelectDialog : public DialogEx {
public:
    PlayerSelectDialog();
    static void registerLuaClass(Kesh::LuaState* state);
};
