#pragma once
// PlayMusicDialog: Lua class "PlayMusicDialog" on "DialogEx",
// created by that name through the game's class registry.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class PlayMusicDialog : public DialogEx {
public:
    PlayMusicDialog();
    static void registerLuaClass(Kesh::LuaState* state);
};
