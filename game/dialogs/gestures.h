#pragma once
// Gestures: Lua class "Gestures" on "DialogEx",
// created by that name through the game's class registry.

#include "dialogs/dialog_ex.h"
#include "script/object_factory.h"

class Gestures : public DialogEx {
public:
    Gestures();
    static void registerLuaClass(Kesh::LuaState* state);
    using GesturesFactory = Kesh::NodeFactory<Gestures>;
};
