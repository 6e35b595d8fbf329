#include "resources/sound.h"

#include <algorithm>
#include <cmath>

#include "files/archive.h"
#include "script/application.h"
#include "audio/sound_kit.h"

namespace Kesh {

bool soundAvailable = false;

SoundManagerBase* SoundManagerBase::current_ = nullptr;

SoundManagerBase::~SoundManagerBase() {
    if (current_ == this) current_ = nullptr;
}

int soundKitVolume(float volume) { return static_cast<int>(volume * 255.0f) & 0xFF; }

int soundKitPan(float pan) { return static_cast<int>(pan * 127.5f + 127.5f) & 0xFF; }

int soundKitFrequency(int defaultFrequency, float pitch) {
    // In float, then truncated; beyond the int range counts as the top.
    const float hz = static_cast<float>(defaultFrequency) * pitch;
    if (!(hz > 100.0f)) return 100;
    if (hz > 705600.0f) return 705600;
    return std::max(100, static_cast<int>(hz));
}

Sound::Sound(float volume, float panning, Application* application, float pitch)
    : application(application), volume(volume), panning(panning), pitch(pitch) {}

Sound::~Sound() {
    // The kit ignores samples it does not know (also once it has stopped).
    if (sample) SoundKit::instance().sampleFree(sample);
}

bool Sound::load(const utf8string& path, std::string* reason) {
    if (!soundAvailable) return true;
    if (sample) {
        SoundKit::instance().sampleFree(sample);
        sample = nullptr;
    }
    std::shared_ptr<ArchiveFile> file = openFile(application ? application->getFileSystem().get() : nullptr, path);
    if (!file) {
        if (reason) *reason = "File not found.";
        return false;
    }
    const uint32_t size = file->getSize();
    const uint8_t* data = size > 0 ? file->loadIntoMemory() : nullptr;
    if (!data) {
        if (reason) *reason = size > 0 ? "the file could not be read" : "empty file";
        return false;
    }
    sample = SoundKit::instance().sampleLoad(data, size, reason);
    // A kit that stopped when its first sound needed OpenAL, which could not
    // be loaded (it said so), plays nothing: as without a device, that is
    // no fault of the file.
    return sample != nullptr || !SoundKit::instance().isInitialised();
}

int Sound::play(float volumeArg, float pan, float pitchArg, bool looped) {
    if (!soundAvailable || !sample) return -1;
    SoundKit& kit = SoundKit::instance();
    SoundManagerBase* manager = SoundManagerBase::current();
    float v;
    if (volumeArg == -1.0f) {
        v = manager ? manager->getMusicVolume() : 1.0f;
    } else {
        v = volume * volumeArg;
        v = v <= 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    }
    const float p = std::clamp(panning * pan, -1.0f, 1.0f);
    const float q = pitch * pitchArg;
    kit.sampleSetMode(sample, looped ? SoundKit::LoopNormal : SoundKit::LoopOff);
    int channel;
    if (std::fabs(v - 1.0f) <= 0.001f && std::fabs(p) <= 0.001f && std::fabs(q - 1.0f) <= 0.001f) {
        channel = kit.playSound(sample);
    } else {
        const int frequency = soundKitFrequency(kit.sampleGetDefaultFrequency(sample), q);
        channel = kit.playSoundEx(sample, true);
        if (channel >= 0) {
            kit.setVolume(channel, soundKitVolume(v));
            kit.setPan(channel, soundKitPan(p));
            kit.setFrequency(channel, frequency);
            kit.setPaused(channel, false);
        }
    }
    if (looped && channel >= 0 && manager) manager->addLoopChannel(channel, utf8string());
    return channel;
}

int Sound::getDuration() const {
    if (!soundAvailable || !sample) return 0;
    SoundKit& kit = SoundKit::instance();
    const int rate = kit.sampleGetDefaultFrequency(sample);
    if (rate <= 0) return 0;
    // At the sample's own rate, in 64 bits: frames x 1000 overflows 32 bits
    // for samples longer than about 97 seconds at 44.1 kHz.
    return static_cast<int>(static_cast<uint64_t>(kit.sampleGetLength(sample)) * 1000u / static_cast<uint64_t>(rate));
}

void Sound::stopNamedLoop(const utf8string& key) {
    if (!soundAvailable) return;
    auto it = loopChannels.find(key);
    if (it != loopChannels.end()) SoundKit::instance().stopSound(it->second);
}

utf8string Sound::toString() const { return ToStringable::toString(); }

}  // namespace Kesh
