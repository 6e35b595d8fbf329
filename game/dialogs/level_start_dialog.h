#pragma once
// LevelStartDialog: the level start ("levelStart"), Lua class
// "LevelStartDialog" on "DialogEx", created by that name through the game's
// class registry. Its Lua "source" holds the day that opened it; starting
// it ("startGame", also from Lua) sends "start_game" to the current scene.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class LevelStartDialog : public DialogEx {
public:
    LevelStartDialog();
    void startGame();
    static void registerLuaClass(Kesh::LuaState* state);
};
