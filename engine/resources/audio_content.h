#pragma once
// The sound objects that sound and music resources hold, as far as the
// resources need them: a sample with its volume, panning and pitch factors,
// and a music stream over an open file. The sound kit that plays them plugs
// in through setSampleMaker; while none is plugged in the kit counts as not
// running, and loading a sample succeeds without making one.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/file_stream.h"
#include "core/object_model.h"
#include "core/utf8string.h"

namespace Kesh {

class Application;

class Sound : public BaseObject {
public:
    // Makes the kit's sample from a file's whole contents; false when the
    // kit refuses them.
    using SampleMaker = std::function<bool(Sound& sound, const uint8_t* data, uint32_t size)>;

    // The factors multiply the volume, pan and frequency given at play time.
    Sound(Application* application, float volume, float panning, float pitch)
        : application_(application), volume_(volume), panning_(panning), pitch_(pitch) {}

    // Without a running kit: nothing, true. Otherwise true when the file
    // opened through the application's file system and the kit made a
    // sample of it.
    bool load(const utf8string& file);

    float getVolumeFactor() const { return volume_; }
    float getPanningFactor() const { return panning_; }
    float getPitchFactor() const { return pitch_; }
    bool hasSample() const { return hasSample_; }

    // Plugs the sound kit in (an empty function: no kit running).
    static void setSampleMaker(SampleMaker maker);
    static bool isKitRunning();

private:
    Application* application_;
    float volume_;
    float panning_;
    float pitch_;
    bool hasSample_ = false;
};

class StreamingAudio : public BaseObject {
public:
    StreamingAudio() = default;

    void setFile(std::shared_ptr<FileStream> file) { file_ = std::move(file); }
    const std::shared_ptr<FileStream>& getFile() const { return file_; }
    void setVolume(float volume) { volume_ = volume; }
    void setPanning(float panning) { panning_ = panning; }
    float getVolume() const { return volume_; }
    float getPanning() const { return panning_; }

private:
    std::shared_ptr<FileStream> file_;
    float volume_ = 1.0f;
    float panning_ = 0.0f;
};

}  // namespace Kesh
