#pragma once
// LevelStartDialog: the level start ("levelStart"), Lua class
// "LevelStartDialog" on "DialogEx", created by that name through the game's
// class registry. Its Lua "source" holds the day that opened it; starting
// it ("startGame", also from Lua) sends "start_game" to the current scene.
// Shown for a challenge day, it records in the profile (saved at once) that
// the player has found the challenge days: the map's introduction of them,
// "CHALLENGE_MAP_START", is not shown again.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class LevelStartDialog : public DialogEx {
public:
    LevelStartDialog();
    void startGame();
    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override;
};
