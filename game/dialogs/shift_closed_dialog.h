#pragma once
// ShiftClosedDialog: Lua class "ShiftClosedDialog" on "DialogEx",
// created by that name through the game's class registry. The notice shows
// as it is: without the dialogs' sounds, darkening and fade-in, so that play
// goes on in plain sight beneath it.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class ShiftClosedDialog : public DialogEx {
public:
    ShiftClosedDialog();
    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override {}
};
