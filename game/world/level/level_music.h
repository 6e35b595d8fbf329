#pragma once
// LevelMusic: a level's music and mood, a part of the level (its "music"
// and "musicMood"; BaseLevel forwards its Lua members here). Scripts set
// the name and the mood; playing starts the most specific music resource
// for them and the player's room through the sound manager, and only when
// they changed since the last start.

#include "core/utf8string.h"

namespace Kesh {
class LuaVar;
}

class BaseLevel;

class LevelMusic {
public:
    explicit LevelMusic(BaseLevel& level) : level_(level) {}
    LevelMusic(const LevelMusic&) = delete;
    LevelMusic& operator=(const LevelMusic&) = delete;

    // Starts the music that the name, the mood and the player's room call
    // for, unless the level allows no music or the name and mood are those
    // of the last start: the first of "MUSIC_" N "_" M "_" R, "MUSIC_" N "_"
    // M, "EVENT_" M, "MUSIC_" M, "MUSIC_" N "_" R listed in the section
    // "music" (those with an empty part left out), else "MUSIC_" N. Its
    // stream goes to the sound manager with the fade times of the globals
    // "musicFadeDelay_", "musicFadeIn_" and "musicFadeOut_" followed by
    // "quick" or "slow"; only then is the start recorded. Nothing without a
    // sound manager. The scenes showing a level call it every frame. A music
    // that a script named and that no resource list has is noted once
    // (the level's notes); the level plays none.
    void play();
    // A string sets the mood; a table the name ("music" or [1]), the mood
    // ("mood" or [2]) and quickFade ("quickFade", else [2], else [3]), each
    // only from a value of its kind. Nothing plays here.
    void setMusicAndMood(const Kesh::LuaVar& value);
    // True fades the music out over a second; false starts the current
    // name and mood again. Nothing when the music already is as asked, or
    // without a sound manager.
    void pause(bool pause);
    // Forgets name, mood and the last start, and closes the sound
    // manager's streams (when it has one).
    void stopAll();
    // Fades the music stream to args[1] (else args.volume, else 0) over
    // args[2] (else args.duration, else 1000) ms; nothing without a sound
    // manager.
    void fade(const Kesh::LuaVar& args);

    const Kesh::utf8string& getName() const { return name_; }
    void setName(const Kesh::utf8string& name) {
        name_ = name;
        nameGiven_ = true;
    }
    const Kesh::utf8string& getMood() const { return mood_; }
    void setMood(const Kesh::utf8string& mood) { mood_ = mood; }
    bool getQuickFade() const { return quickFade_; }
    void setQuickFade(bool on) { quickFade_ = on; }
    // The name and mood of the last start.
    const Kesh::utf8string& getPlayedName() const { return playedName_; }
    const Kesh::utf8string& getPlayedMood() const { return playedMood_; }

private:
    BaseLevel& level_;
    Kesh::utf8string name_ = "GAME";
    bool nameGiven_ = false;  // a script named the music
    Kesh::utf8string mood_;
    bool quickFade_ = false;
    Kesh::utf8string playedName_;
    Kesh::utf8string playedMood_;
};
