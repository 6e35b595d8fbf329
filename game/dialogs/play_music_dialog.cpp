/*
 * A jukebox dialog that maps four song buttons to streamed music through the kSongButtons table.
 * onShow gives each button a click handler that calls onSongClicked, which looks up the button's
 * stream, cross-fades to it and refreshes the display. showPlaying relies on playingSong, which
 * matches the sound manager's current music (or the incoming music during a cross-fade) against
 * each table stream to find the button to mark. The same table serves both directions, so adding a
 * song takes one more row and a larger kSongs.
 */
#include "game/dialogs/play_music_dialog.h"

#include "media/sound/sound_manager.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "sprites/label.h"
#include "widgets/button.h"

using Kesh::utf8string;

namespace {

// Each row holds the button's name and then the streaming-audio resource it plays; the row index
// plus one is the song number that playingSong returns.
const char* const kSongButtons[PlayMusicDialog::kSongs][2] = {
    {"song1_button", "MUSIC_funeral:music"},
    {"song2_button", "MUSIC_whoiamhearts:music"},
    {"song3_button", "MUSIC_nothingsgoodforever:music"},
    {"song4_button", "MUSIC_itgetsbetter:music"},
};

}  // namespace

PlayMusicDialog::PlayMusicDialog() { setLuaClass("PlayMusicDialog"); }

int PlayMusicDialog::playingSong() {
    Kesh::Application* a = Kesh::Application::instance;
    Kesh::SoundManager* sound = a ? a->getSoundManager().get() : nullptr;
    // Music that is stopped, or fading out to stop, counts as none and gives 0.
    if (!sound || !a->getResourceManager() || sound->isMusicStopped() || sound->isFadingOutToStop()) return 0;
    // During a cross-fade the song coming in is the one chosen.
    const Kesh::SoundManager::MusicSlot& playing =
        sound->isCrossfadePending() ? sound->getIncomingMusic() : sound->getCurrentMusic();
    if (!playing) return 0;
    // Compares the resource manager's stream for each row with the playing slot; for example, a
    // match on row index 2 returns 3.
    for (int n = 0; n < kSongs; ++n)
        if (a->getResourceManager()->getStreamingAudio(kSongButtons[n][1]) == playing) return n + 1;
    return 0;
}

void PlayMusicDialog::showPlaying() {
    const int song = playingSong();
    // Song 0 means no button, which hides the mark and selects SONG_NONE.
    auto* button = song ? getChild<Kesh::Button>(kSongButtons[song - 1][0]) : nullptr;
    if (auto* mark = getChild<Kesh::GameNode>("playing_mark")) {
        mark->setVisible(button != nullptr);
        // The mark takes the button's y, so it lines up with that song's row.
        if (button) mark->setY(button->getY());
    }
    auto* name = getChild<Kesh::Label>("playing");
    if (!name) return;
    const Kesh::Label* title = button ? button->getLabel() : nullptr;
    // The name takes the text's "%s" (a script's text is no format).
    utf8string text;
    Kesh::lookupTextId(title ? "SONG_PLAYING" : "SONG_NONE", text);
    // Every %s in the text gets the text of the button's label; the SONG_NONE text is used
    // unchanged.
    if (title) text.replaceAll("%s", title->getText());
    name->setText(text);
}

// A linear search over the four rows; returns null when the name belongs to no song button.
const char* PlayMusicDialog::songStream(const utf8string& buttonName) {
    for (const auto& song : kSongButtons)
        if (buttonName == song[0]) return song[1];
    return nullptr;
}

void PlayMusicDialog::onShow() {
    DialogEx::onShow();
    for (const auto& song : kSongButtons) {
        auto* button = getChild<Kesh::Button>(song[0]);
        if (!button) continue;
        // Both the dialog and the button are held weakly, so a click after either is gone does
        // nothing.
        Kesh::WeakRef<PlayMusicDialog> self(this);
        Kesh::WeakRef<Kesh::Button> clicked(button);
        Kesh::setLuaFunction(button->getOnClick(), [self, clicked](Kesh::LuaVar) {
            Kesh::SmartPtr<PlayMusicDialog> dialog = self.lock();
            Kesh::SmartPtr<Kesh::Button> which = clicked.lock();
            if (dialog && which) dialog->onSongClicked(which.get());
        });
    }
    // Refreshed on every show, since the music may have changed while the dialog was hidden.
    showPlaying();
}

void PlayMusicDialog::onSongClicked(Kesh::Button* button) {
    const char* stream = button ? songStream(button->getName()) : nullptr;
    Kesh::Application* a = Kesh::Application::instance;
    // If any of these pieces is missing, the click does nothing.
    if (!stream || !a || !a->getSoundManager() || !a->getResourceManager()) return;
    // Handing an empty stream on would stop the music: it stays as it is.
    Kesh::SoundManager::MusicSlot song = a->getResourceManager()->getStreamingAudio(stream);
    if (!song) return;
    // The old music fades out over kFadeOutMs, while the new song starts after kStartDelayMs and
    // fades in over kFadeInMs, with a volume factor of 1.0.
    a->getSoundManager()->playMusic(kFadeOutMs, kFadeInMs, song, kStartDelayMs, 1.0f);
    // Refreshed at once: during the cross-fade, playingSong reports the incoming song, so the new
    // mark shows immediately.
    showPlaying();
}

void PlayMusicDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "PlayMusicDialog", "DialogEx");
}
