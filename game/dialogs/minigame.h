#pragma once
// Minigame: Lua class "Minigame" on "DialogEx",
// created by that name through the game's class registry.

#include "dialogs/dialog_ex.h"
#include "script/object_factory.h"

class Minigame : public DialogEx {
public:
    Minigame();
    static void registerLuaClass(Kesh::LuaState* state);
    using MinigameFactory = Kesh::NodeFactory<Minigame>;
};
