#include "game/dialogs/play_music_dialog.h"

#include "script/lua_binding.h"

PlayMusicDialog::PlayMusicDialog() { setLuaClass("PlayMusicDialog"); }

void PlayMusicDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "PlayMusicDialog", "DialogEx");
}
