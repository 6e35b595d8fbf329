#pragma once
// Gestures: Lua class "Gestures" on "DialogEx",
// created by that name through the game's class registry.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class Gestures : public DialogEx {
public:
    Gestures();
    static void registerLuaClass(Kesh::LuaState* state);
};
