// The level's music: the name and the mood that scripts set, the most
// specific music resource for them and the player's room, and its start
// through the sound manager with the fade times of the game's scripts.

#include <algorithm>
#include <cmath>

#include "application/player_manager.h"
#include "game/world/level/base_level.h"
#include "game/world/level/level_music.h"
#include "media/sound/sound_manager.h"
#include "resources/resource_manager.h"
#include "resources/sound_resource.h"
#include "script/application.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

SoundManager* soundManager() {
    Application* app = Application::instance;
    return app ? app->getSoundManager().get() : nullptr;
}

// The current player's room, empty without a player.
utf8string playerRoom() {
    Application* app = Application::instance;
    const std::shared_ptr<PlayerManager> players = app ? app->getPlayerManager() : nullptr;
    if (!players || !players->current) return utf8string();
    const LuaVar room = (*players->current)["room"];
    return room.isString() ? room.toString() : utf8string();
}

// A fade global in whole milliseconds, 0 when it is no number.
int fadeTime(const char* prefix, bool quick) {
    Application* app = Application::instance;
    if (!app || !app->getLuaState()) return 0;
    const LuaVar v = app->getGlobal(utf8string(prefix) + (quick ? "quick" : "slow"));
    return v.isNumber() ? int(LuaSafe::truncateToInt(v.toNumber())) : 0;
}

}  // namespace

void LevelMusic::play() {
    if (!level_.allowsMusic()) return;
    if (name_ == playedName_ && mood_ == playedMood_) return;
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    if (!resources) return;

    const utf8string& n = name_;
    const utf8string& m = mood_;
    const utf8string r = playerRoom();
    utf8string key;
    auto tryName = [&](bool when, const utf8string& name) {
        if (key.empty() && when && level_.hasImageInSection(name, "music")) key = name;
    };
    tryName(!m.empty() && !r.empty(), "MUSIC_" + n + "_" + m + "_" + r);
    tryName(!m.empty(), "MUSIC_" + n + "_" + m);
    tryName(!m.empty(), "EVENT_" + m);
    tryName(!m.empty(), "MUSIC_" + m);
    tryName(!r.empty(), "MUSIC_" + n + "_" + r);
    if (key.empty()) key = "MUSIC_" + n;

    auto resource = std::dynamic_pointer_cast<StreamingAudioResource>(resources->findResource(key + ":music"));
    if (!resource) {
        // A room without music of its own plays none; one whose music no
        // resource list has is a game maker's mistake.
        if (nameGiven_) {
            utf8string lists;
            for (const utf8string& file : resources->getResourceListFiles())
                lists += (lists.empty() ? "" : ", ") + file;
            level_.notes().noteOnce("music " + key.bytes(),
                                    "the music \"" + name_ + "\" has no entry \"" + key + "\" in the section \"music\" of " +
                                        (lists.empty() ? utf8string("the resource lists") : lists) +
                                        "; the room plays no music");
        }
        return;
    }
    SoundManager* sounds = soundManager();
    if (!sounds) return;
    if (!resource->getStreamingAudio()) resources->loadResource(resource);
    std::shared_ptr<StreamingAudio> stream = resource->getStreamingAudio();
    if (!stream) {
        // A music file that is missing: named once, the shift goes on silent.
        resource->reportFailure(key + ":music");
        return;
    }

    const int delay = fadeTime("musicFadeDelay_", quickFade_);
    const int fadeIn = fadeTime("musicFadeIn_", quickFade_);
    const int fadeOut = fadeTime("musicFadeOut_", quickFade_);
    sounds->playMusic(fadeOut, fadeIn, stream, delay, 1.0f);
    playedName_ = name_;
    playedMood_ = mood_;
}

void LevelMusic::setMusicAndMood(const LuaVar& value) {
    if (value.isString()) {
        mood_ = value.toString();
        return;
    }
    if (!value.isTable()) return;
    utf8string text;
    if (value.getString("music", text) || value.getString(1, text)) setName(text);
    if (value.getString("mood", text) || value.getString(2, text)) mood_ = text;
    bool quick = false;
    if (value.getBool("quickFade", quick) || value.getBool(2, quick) || value.getBool(3, quick)) quickFade_ = quick;
}

void LevelMusic::pause(bool pause) {
    SoundManager* sounds = soundManager();
    if (!sounds) return;
    const bool stopped = sounds->isMusicStopped() || sounds->isFadingOutToStop();
    if (pause == stopped) return;
    if (pause) {
        sounds->stopMusic(1000);
        return;
    }
    playedName_.clear();
    play();
}

void LevelMusic::stopAll() {
    playedName_.clear();
    name_.clear();
    nameGiven_ = false;
    mood_.clear();
    if (SoundManager* sounds = soundManager()) sounds->releaseMusic();
}

void LevelMusic::fade(const LuaVar& args) {
    SoundManager* sounds = soundManager();
    if (!sounds) return;
    float volume = 0.0f;
    if (!args.getFloat(1, volume) && !args.getFloat("volume", volume)) volume = 0.0f;
    // A volume from a script: not a number counts as silence, beyond the
    // ends as the end.
    volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    int duration = 1000;
    if (!args.getInt(2, duration) && !args.getInt("duration", duration)) duration = 1000;
    sounds->setStreamVolumeTimed(volume, duration);
}
