#pragma once
// ShopItemDialog: Lua class "ShopItemDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class ShopItemDialog : public DialogEx {
public:
    ShopItemDialog();
    static void registerLuaClass(Kesh::LuaState* state);
};
