#pragma once
// Resource kinds of the "Sound" and "Stream" list classes: a short sample
// loaded whole, and a music stream read from its file while it plays. Both
// accept their file under ".mp3", ".m4a" or ".ogg" and use the one that
// exists: a sound prefers ".mp3", a stream the file as named, then ".ogg".
// Only the extension is
// ever changed, never a folder or a name that happens to contain the same
// letters.

#include <memory>

#include "resources/sound.h"
#include "resources/streaming_audio.h"
#include "resources/resource_object.h"

namespace Kesh {

class Application;

class SoundResource : public ResourceObject {
public:
    // Besides the common keys "volume", "panning" and "pitch" (numbers).
    // A file ending in ".ogg" or ".m4a" (letter case matters) is renamed to
    // ".mp3".
    void setup(const LuaVar& entry) override;
    void load(ResourceManager* manager) override;
    void unload() override;
    bool isLoaded() const override { return sound_ || !weakSound_.expired(); }
    std::shared_ptr<Sound> getSound() const { return sound_ ? sound_ : weakSound_.lock(); }

    float getVolume() const { return volume_; }
    float getPanning() const { return panning_; }
    float getPitch() const { return pitch_; }

private:
    void loadSoundFile(Application* application);

    std::shared_ptr<Sound> sound_;
    std::weak_ptr<Sound> weakSound_;
    float volume_ = 1.0f;
    float panning_ = 1.0f;
    float pitch_ = 1.0f;
};

class StreamingAudioResource : public ResourceObject {
public:
    // Besides the common keys "volume" and "panning"; the file name is kept.
    // Loading opens the file as named, else the same name as ".ogg", else as
    // ".m4a".
    void setup(const LuaVar& entry) override;
    void load(ResourceManager* manager) override;
    void unload() override;
    bool isLoaded() const override { return stream_ || !weakStream_.expired(); }
    std::shared_ptr<StreamingAudio> getStreamingAudio() const { return stream_ ? stream_ : weakStream_.lock(); }

    float getVolume() const { return volume_; }
    float getPanning() const { return panning_; }

private:
    void openStreamFile(Application* application);

    std::shared_ptr<StreamingAudio> stream_;
    std::weak_ptr<StreamingAudio> weakStream_;
    utf8string named_;  // the file the entry names; file is the one found
    float volume_ = 1.0f;
    float panning_ = 0.0f;
};

// The path with its extension replaced when it is exactly from (compared
// byte for byte, without the dot); any other path comes back unchanged.
utf8string replaceExtension(const utf8string& path, const char* from, const char* to);

}  // namespace Kesh
