#pragma once
// PlayMusicDialog: the jukebox beside the menu ("playmusic"), Lua class
// "PlayMusicDialog" on "DialogEx", created by that name through the game's
// class registry. As it shows, its buttons "song1_button".."song4_button"
// get clicks of their own: each cross-fades the music to its song
// ("MUSIC_funeral", "MUSIC_whoiamhearts", "MUSIC_nothingsgoodforever",
// "MUSIC_itgetsbetter" of the section "music"): the music playing fades out
// over a second while the song starts 300 ms after the click and fades in
// over 700 ms. A song the game has no stream for leaves the music as it is.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

namespace Kesh {
class Button;
}  // namespace Kesh

class PlayMusicDialog : public DialogEx {
public:
    static constexpr int kSongs = 4;
    static constexpr int kFadeOutMs = 1000, kFadeInMs = 700, kStartDelayMs = 300;

    PlayMusicDialog();
    // The song of that button; nothing for another name.
    void onSongClicked(Kesh::Button* button);
    // The stream of a song button's name; empty for another name.
    static const char* songStream(const Kesh::utf8string& buttonName);

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override;
};
