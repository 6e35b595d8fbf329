/*
 * Runs the game's sound: it starts the sound kit, holds the master volumes, tracks looped channels
 * by name, and plays music with fades and crossfades. The constructor starts the kit, applies
 * volumes, and then binds script functions that reach the manager through a weak cell. Each update
 * rechecks the window and steps the fades of the current and incoming streams. Once their targets
 * are reached, it completes a pending fade-out-to-stop or crossfade, then advances the kit. Most
 * operations return early when soundAvailable is false.
 */
#include "media/sound/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "script/application.h"
#include "window/game_window.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "audio/sound_kit.h"
#include "core/debug_output.h"
#include "resources/resource_manager.h"

namespace Kesh {

namespace {

constexpr int MsgFullScreenSwitched = 514;
constexpr int MsgMinimized = 517;
constexpr int MsgActivation = 518;

// Every volume taken from a caller is clamped with this before it is stored.
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

SoundKit& kit() { return SoundKit::instance(); }

// A file's path as the game folder (the current folder) names it, as the
// other resources are named; a file outside it keeps its full path.
utf8string pathInGameFolder(const utf8string& path) {
    // The error_code overload reports failure instead of throwing; the path is then returned
    // unchanged.
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error) return path;
    const std::filesystem::path inside = std::filesystem::path(path.bytes()).lexically_relative(here);
    // With the folder "/g", "/g/music/a.ogg" becomes "music/a.ogg", while "/x/a.ogg" gives
    // "../x/a.ogg" and keeps its full path.
    if (inside.empty() || *inside.begin() == "..") return path;
    return utf8string(inside.generic_string());
}

}  // namespace

// self must exist before bindLuaFunctions, which captures a weak reference to it.
SoundManager::SoundManager(LuaState* state) : iTask("SoundManager"), self(std::make_shared<SoundManager*>(this)) {
    soundAvailable = initKit();
    applyVolumes();
    bindLuaFunctions(state);
}

SoundManager::~SoundManager() {
    // Cleared first so the guarded operations do nothing during teardown, and the cell is emptied
    // so script calls made from now on find no manager.
    soundAvailable = false;
    *self = nullptr;
    loops.clear();
    currentMusic.reset();
    incomingMusic.reset();
    if (Application* app = Application::instance) app->removeListener(this);
}

bool SoundManager::initKit() {
    SoundKit& k = kit();
    k.setFileCallbacks(StreamingAudio::fileCallbacks());
    // Succeeds only when at least one driver exists and the kit's init succeeds.
    if (k.getNumDrivers() > 0 && k.init(44100, 32)) return true;
    // Once per program, however many managers the game makes.
    static bool told = false;
    // The silent notice is printed only for the device output, and only once per program.
    if (k.getOutput() == SoundKit::Output::Device && !told) {
        told = true;
        debugPrintf("No audio device: the game runs silent.\n");
    }
    return false;
}

void SoundManager::bindLuaFunctions(LuaState* state) {
    if (!state || !state->getInterpreter()) return;
    LuaVar engine = state->getEngineTable();
    // Each bound function holds only this weak cell; once the manager has emptied or dropped it,
    // manager() yields null and the call does nothing.
    std::weak_ptr<SoundManager*> cell = self;
    auto manager = [cell]() -> SoundManager* {
        auto c = cell.lock();
        return c ? *c : nullptr;
    };
    setLuaFunction(engine["loopSound"], [manager](utf8string name) {
        if (SoundManager* m = manager()) m->loopSound(name);
    });
    setLuaFunction(engine["stopLoop"], [manager](utf8string name) {
        if (SoundManager* m = manager()) m->stopLoop(name);
    });
    setLuaFunction(engine["stopAllLoops"], [manager]() {
        if (SoundManager* m = manager()) m->stopAllLoops();
    });
    setLuaFunction(engine["setStreamVolumeTimed"], [manager](float volume, int time) {
        if (SoundManager* m = manager()) m->setStreamVolumeTimed(volume, time);
    });
}

// --- volumes and the window -----------------------------------------------------------

void SoundManager::setSoundVolume(float v) {
    soundVolume = clamp01(v);
    // The kit takes a byte-range master volume; 0.5 becomes 127. While muted or inactive, the
    // value is only stored.
    if (soundAvailable && !muted && !inactive) kit().setSFXMasterVolume(static_cast<int>(soundVolume * 255.0f));
}

// Music channels pick this up at their next applyStreamVolume, either a fade step or applyVolumes.
void SoundManager::setMusicVolume(float v) { musicVolume = clamp01(v); }

void SoundManager::applyVolumes() {
    if (!soundAvailable) return;
    // Silencing sets only the kit's volumes; the stored volumes stay, so the branch below can
    // restore them later.
    if (muted || inactive) {
        kit().setSFXMasterVolume(0);
        for (const MusicSlot& music : {currentMusic, incomingMusic})
            if (music && music->stream) kit().setVolumeAbsolute(music->channel, 0);
        return;
    }
    setSoundVolume(soundVolume);
    if (currentMusic) setStreamVolume(currentMusic, currentMusic->volume);
    if (incomingMusic) setStreamVolume(incomingMusic, incomingMusic->volume);
}

bool SoundManager::windowInactive() {
    Application* app = Application::instance;
    GameWindow* window = app ? app->getWindow().get() : nullptr;
    // A missing window counts as inactive, so the game stays silent without one.
    return !(window && window->isActive() && !window->isMinimized());
}

void SoundManager::checkWindow() {
    const bool now = windowInactive();
    // Volumes are reapplied only when the state changes, not on every frame.
    if (now == inactive) return;
    inactive = now;
    applyVolumes();
}

void SoundManager::onMessage(const Message& message) {
    if (message.id == MsgFullScreenSwitched || message.id == MsgMinimized || message.id == MsgActivation) checkWindow();
}

void SoundManager::update(int dt) {
    if (!soundAvailable) return;
    checkWindow();
    // The incoming stream is faded only while there is a current stream.
    if (currentMusic) {
        fadeStep(currentMusic, dt, false);
        if (incomingMusic) fadeStep(incomingMusic, dt, true);
    }
    // Completion is checked only once the current stream has reached its target, and a crossfade
    // only once the incoming stream has reached its target too.
    if (currentMusic && currentMusic->volume == currentMusic->targetVolume) {
        if (fadingOutToStop) {
            fadingOutToStop = false;
            stopMusic(0);
        }
        if (incomingMusic && incomingMusic->volume == incomingMusic->targetVolume && crossfadePending) {
            finishCrossfade();
            crossfadePending = false;
        }
    }
    // On the loopback output the mixer plays the frame's time, as a device
    // would have.
    kit().advance(dt);
}

// --- loops ------------------------------------------------------------------------------

void SoundManager::addLoopChannel(int channel, const utf8string& name) { loops[name].push_back(channel); }

// Pauses or resumes every looped channel under every name.
void SoundManager::setLoopsPaused(bool paused) {
    if (!soundAvailable) return;
    for (auto& entry : loops)
        for (int channel : entry.second) kit().setPaused(channel, paused);
}

std::shared_ptr<Sound> SoundManager::findSound(const utf8string& name) {
    // An installed lookup replaces the resource manager, even when it finds nothing.
    if (soundLookup) return soundLookup(name);
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    return resources ? resources->getSound(name) : nullptr;
}

void SoundManager::loopSound(const utf8string& name) {
    if (!soundAvailable) return;
    std::shared_ptr<Sound> sound = findSound(name);
    if (!sound) return;
    // Plays at full volume, centred and at normal pitch; each call adds another channel under the
    // same name.
    const int channel = sound->play(1.0f, 0.0f, 1.0f, true);
    loops[name].push_back(channel);
}

void SoundManager::stopLoop(const utf8string& name) {
    if (!soundAvailable) return;
    auto it = loops.find(name);
    if (it == loops.end()) return;
    // Stops every channel filed under the name, then forgets the name.
    for (int channel : it->second) kit().stopSound(channel);
    loops.erase(it);
}

void SoundManager::stopAllLoops() {
    if (!soundAvailable) return;
    for (auto& entry : loops)
        for (int channel : entry.second) kit().stopSound(channel);
    loops.clear();
}

// --- music -------------------------------------------------------------------------------

void SoundManager::applyStreamVolume(StreamingAudio& stream) {
    // For example, a base of 0.8, a volume of 0.5 and music at 1.0 give 0.4, sent as 102.
    const float effective = (muted || inactive) ? 0.0f : stream.baseVolume * stream.volume * musicVolume;
    kit().setVolumeAbsolute(stream.channel, static_cast<int>(effective * 255.0f));
}

bool SoundManager::setStreamVolume(const MusicSlot& stream, float v) {
    if (!soundAvailable || !stream) return false;
    // The volume is stored even when no stream is open, and the call still returns true.
    stream->volume = clamp01(v);
    if (stream->stream) applyStreamVolume(*stream);
    return true;
}

bool SoundManager::setFade(const MusicSlot& stream, float from, float to, int time) {
    if (!soundAvailable || !stream) return false;
    stream->targetVolume = to;
    stream->volume = from;
    // The step per millisecond: fading 1 to 0 over 500 ms gives 0.002. A time of 0 or less counts
    // as 1 ms. Neither from nor to is clamped here.
    stream->fadeStep = std::fabs(to - from) / static_cast<float>(std::max(time, 1));
    return true;
}

bool SoundManager::startStream(const MusicSlot& old, const MusicSlot& slot) {
    if (!soundAvailable) return false;
    // The same slot, already open, counts as playing.
    if (old && old == slot && slot->stream) return true;
    fadingOutToStop = false;
    musicStopped = false;
    // During a crossfade the new slot only restarts from its beginning and the current stream
    // stays; otherwise the current stream is closed and replaced.
    if (slot && slot != currentMusic) {
        if (crossfadePending && currentMusic) {
            slot->close();  // the incoming music starts from its beginning
        } else {
            if (currentMusic) currentMusic->close();
            currentMusic = slot;
        }
    }
    if (!slot) return false;
    // A slot is opened only on demand, from its file; a slot with no file gets no channel.
    if (!slot->stream && slot->file) {
        std::string error;
        slot->stream = kit().streamOpen(slot->file->getPath().c_str(), SoundKit::MusicMode, slot.get(), &error);
        // The log key is the path, so each failing file is reported once.
        if (!slot->stream) {
            // Named once a run: the music is asked for again and again.
            const utf8string path = pathInGameFolder(slot->file->getPath());
            outputDebugTextOnce("music " + path.bytes(),
                                "Error: the music " + path + " does not play (" + utf8string(error) + "); it stays silent.\n");
            return false;
        }
    }
    // Set by stopMusic; it is used once and then cleared, so later plays start from the beginning.
    if (slot->resumePosition != 0) {
        kit().streamSetPosition(slot->stream, static_cast<uint32_t>(slot->resumePosition));
        slot->resumePosition = 0;
    }
    slot->channel = slot->stream ? kit().streamPlay(slot->stream) : -1;
    // Applies the slot's stored volume to the new channel.
    setStreamVolume(slot, slot->volume);
    return slot->channel >= 0;
}

bool SoundManager::playStream(const MusicSlot& slot) {
    if (!soundAvailable) return false;
    if (slot && slot == currentMusic && slot->stream) return true;
    // A plain play cancels a pending crossfade by closing both slots, so the slot below becomes
    // the current one.
    if (crossfadePending) {
        releaseMusic();
        crossfadePending = false;
    }
    // A null slot restarts the current music; after stopMusic, it resumes from the saved position.
    if (!slot) return startStream(nullptr, currentMusic);
    return startStream(currentMusic, slot);
}

void SoundManager::playMusic(int fadeOut, int fadeIn, const MusicSlot& slot, int delay, float volume) {
    if (!soundAvailable) return;
    // With no current music, the new music starts at once; fades, delay and volume go unused.
    if (!currentMusic) {
        playStream(slot);
        return;
    }
    // The same file already playing is only faded to the new volume over fadeOut, and restarted if
    // it was stopped.
    if (!crossfadePending && slot && currentMusic->file && slot->file &&
        currentMusic->file->getPath().bytes() == slot->file->getPath().bytes()) {
        setFade(currentMusic, currentMusic->volume, volume, fadeOut);
        playStream(nullptr);
        return;
    }
    // A crossfade still running is completed at once, so its incoming stream becomes the current
    // one first.
    if (crossfadePending) finishCrossfade();
    crossfadePending = true;
    incomingMusic = slot;
    startDelay = delay;
    setFade(currentMusic, currentMusic->volume, 0.0f, fadeOut);
    if (slot) setFade(slot, 0.0f, volume, fadeIn);
    // startStream sees the pending crossfade, so the incoming slot restarts from its beginning and
    // the current slot stays.
    startStream(currentMusic, incomingMusic);
}

void SoundManager::fadeStep(const MusicSlot& stream, int dt, bool incoming) {
    // During the start delay the incoming volume holds. With a delay of 300 and steps of 200, 100
    // is left, then -100, at which point the stream is rewound to its start.
    if (crossfadePending && incoming && startDelay != 0) {
        startDelay -= dt;
        if (startDelay < 0) {
            if (stream->stream) kit().streamSetPosition(stream->stream, 0);
            startDelay = 0;
        }
    } else if (stream->targetVolume > stream->volume) {
        // With a step of 0.002 and dt of 16, the volume rises by 0.032, capped at the target.
        stream->volume = std::min(stream->volume + static_cast<float>(dt) * stream->fadeStep, stream->targetVolume);
    } else if (stream->targetVolume < stream->volume) {
        stream->volume = std::max(stream->volume - static_cast<float>(dt) * stream->fadeStep, stream->targetVolume);
    }
    // Targets are not clamped by setFade, so the volume is clamped here.
    stream->volume = clamp01(stream->volume);
    if (stream->stream) applyStreamVolume(*stream);
}

void SoundManager::finishCrossfade() {
    if (currentMusic == incomingMusic) return;
    if (currentMusic) currentMusic->close();
    // After the swap, incomingMusic holds the closed old slot.
    std::swap(currentMusic, incomingMusic);
}

bool SoundManager::stopMusic(int fade) {
    // Returns false when there is nothing to stop or a stop is already under way.
    if (!soundAvailable || !currentMusic || musicStopped || fadingOutToStop) return false;
    // A faded stop is only scheduled; update calls stopMusic(0) once the current volume reaches
    // its target.
    if (fade != 0) {
        fadingOutToStop = true;
        setFade(currentMusic, currentMusic->volume, 0.0f, fade);
        if (crossfadePending) {
            if (incomingMusic) setFade(incomingMusic, incomingMusic->volume, 0.0f, fade);
            startDelay = 0;
        }
        return false;
    }
    if (currentMusic->stream) {
        // During a crossfade, the old stream is stopped and the incoming one becomes current, then
        // is stopped too.
        if (crossfadePending) {
            kit().streamStop(currentMusic->stream);
            finishCrossfade();
            crossfadePending = false;
        }
        // A crossfade into no music leaves nothing to stop.
        if (currentMusic && currentMusic->stream) {
            // The position is saved so that playStream(nullptr) resumes from it.
            currentMusic->resumePosition = kit().streamGetPosition(currentMusic->stream);
            if (kit().streamStop(currentMusic->stream)) {
                musicStopped = true;
                fadingOutToStop = false;
                return true;
            }
        }
    }
    fadingOutToStop = false;
    return false;
}

void SoundManager::releaseMusic() {
    if (!soundAvailable) return;
    if (currentMusic) currentMusic->close();
    if (incomingMusic) incomingMusic->close();
    currentMusic.reset();
    incomingMusic.reset();
}

bool SoundManager::releaseCurrentMusic() {
    if (!soundAvailable || !currentMusic) return false;
    // Returns what the slot's close reported.
    const bool closed = currentMusic->close();
    currentMusic.reset();
    return closed;
}

void SoundManager::setStreamVolumeTimed(float volume, int time) {
    if (!soundAvailable || !currentMusic) return;
    // During a crossfade, the incoming stream is retargeted, starting from the current stream's
    // volume.
    if (crossfadePending) {
        if (incomingMusic) setFade(incomingMusic, currentMusic->volume, volume, time);
    } else {
        setFade(currentMusic, currentMusic->volume, volume, time);
    }
}

}  // namespace Kesh
