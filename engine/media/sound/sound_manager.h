#pragma once
// Kesh::SoundManager: the application's one sound service. It starts the
// sound kit and publishes soundAvailable; it holds the master volumes of
// sound effects and of music, silences everything while the game window is
// inactive or minimised or while the game asks for it, files looped sound
// channels by name, and plays music: one current stream and, during a
// crossfade, one incoming stream, faded linearly per millisecond.
//
// Without a sound device the manager still exists and every operation does
// nothing; the game runs silent.

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/messages.h"
#include "core/utf8string.h"
#include "resources/sound.h"
#include "resources/streaming_audio.h"
#include "nodes/task.h"

namespace Kesh {

class LuaState;

class SoundManager : public iTask, public iMessageListener, public SoundManagerBase {
public:
    using MusicSlot = std::shared_ptr<StreamingAudio>;

    // Starts the kit (soundAvailable holds the result), applies the
    // volumes and registers the script functions "loopSound", "stopLoop",
    // "stopAllLoops" and "setStreamVolumeTimed" on the engine table.
    explicit SoundManager(LuaState* state);
    ~SoundManager() override;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The kit's start-up; false when there is no output driver or the kit
    // does not start.
    static bool initKit();

    void update(int dt) override;
    void onMessage(const Message& message) override;

    void setSoundVolume(float v);
    void setMusicVolume(float v);
    float getSoundVolume() override { return soundVolume; }
    float getMusicVolume() override { return musicVolume; }
    void setMuted(bool value) { muted = value; }
    bool isMuted() const { return muted; }
    bool isInactive() const { return inactive; }
    // Applies silence, or the master and music volumes.
    void applyVolumes();

    // Looped channels by name; the empty name collects every looped play.
    void addLoopChannel(int channel, const utf8string& name) override;
    void setLoopsPaused(bool paused);
    void loopSound(const utf8string& name);
    void stopLoop(const utf8string& name);
    void stopAllLoops();
    const std::unordered_map<utf8string, std::vector<int>>& getLoops() const { return loops; }

    // --- music ------------------------------------------------------------------------
    bool setStreamVolume(const MusicSlot& stream, float v);
    bool setFade(const MusicSlot& stream, float from, float to, int time);
    bool playStream(const MusicSlot& slot);
    bool startStream(const MusicSlot& old, const MusicSlot& slot);
    void playMusic(int fadeOut, int fadeIn, const MusicSlot& slot, int startDelay, float volume);
    bool stopMusic(int fade);
    void finishCrossfade();
    void releaseMusic();
    bool releaseCurrentMusic();
    void setStreamVolumeTimed(float volume, int time);

    const MusicSlot& getCurrentMusic() const { return currentMusic; }
    const MusicSlot& getIncomingMusic() const { return incomingMusic; }
    bool isCrossfadePending() const { return crossfadePending; }
    bool isFadingOutToStop() const { return fadingOutToStop; }
    bool isMusicStopped() const { return musicStopped; }
    int getStartDelay() const { return startDelay; }

    // How "loopSound" finds a sound by name: the resource manager's sounds
    // unless replaced.
    using SoundLookup = std::function<std::shared_ptr<Sound>(const utf8string& name)>;
    void setSoundLookup(SoundLookup lookup) { soundLookup = std::move(lookup); }

private:
    // Whether the game window is missing, not active or minimised.
    static bool windowInactive();
    void checkWindow();
    void applyStreamVolume(StreamingAudio& stream);
    void fadeStep(const MusicSlot& stream, int dt, bool incoming);
    std::shared_ptr<Sound> findSound(const utf8string& name);
    void bindLuaFunctions(LuaState* state);

    bool muted = false;
    bool inactive = false;
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    MusicSlot currentMusic;
    MusicSlot incomingMusic;
    bool crossfadePending = false;
    int startDelay = 0;
    bool fadingOutToStop = false;
    bool musicStopped = false;
    std::unordered_map<utf8string, std::vector<int>> loops;
    SoundLookup soundLookup;
    // The script functions reach the manager through this cell, which the
    // destructor empties.
    std::shared_ptr<SoundManager*> self;
};

}  // namespace Kesh
