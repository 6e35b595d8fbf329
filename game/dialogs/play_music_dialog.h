#pragma once
// PlayMusicDialog: the jukebox beside the menu ("playmusic"), Lua class
// "PlayMusicDialog" on "DialogEx", created by that name through the game's
// class registry. As it shows, its buttons "song1_button".."song4_button"
// get clicks of their own: each cross-fades the music to its song
// ("MUSIC_funeral", "MUSIC_whoiamhearts", "MUSIC_nothingsgoodforever",
// "MUSIC_itgetsbetter" of the section "music"): the music playing fades out
// over a second while the song starts 300 ms after the click and fades in
// over 700 ms. A song the game has no stream for leaves the music as it is.
// The dialog shows which song plays, as it shows and after each click: its
// label "playing" says "SONG_PLAYING" with the name on that song's button
// (the text "SONG_NONE" while none of the four plays), and its node
// "playing_mark" stands level with that button (hidden while none plays).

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
    // The song (1 to kSongs) whose stream the music plays, or fades in
    // during a cross-fade; 0 for other music, none, or music stopped.
    static int playingSong();
    // The label "playing" and the node "playing_mark" after playingSong.
    void showPlaying();

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override;
};
