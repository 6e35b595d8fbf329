#pragma once
// Gestures: Lua class "Gestures" on "DialogEx",
// created by that name through the game's class registry. It shows as it
// is: without the dialogs' sound, darkening and fade-in.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class Gestures : public DialogEx {
public:
    Gestures();
    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override {}
};
