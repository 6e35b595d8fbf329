#pragma once
// Kesh::Sound: one sound effect loaded whole into memory as a sample of the
// sound kit, with its own volume, pan factor and pitch that multiply what
// each play asks for. Every play takes a free kit channel and returns its
// handle (or -1); the sound keeps no list of its channels besides the
// named loop table that callers fill.
//
// Sounds live below the sound manager (engine/media); what they need of it
// (the music volume and the table of looped channels) they reach through
// SoundManagerBase.

#include <memory>
#include <string>
#include <unordered_map>

#include "core/object_model.h"
#include "core/utf8string.h"

namespace Kesh {

class Application;
struct SoundSample;

// True once the sound kit runs; every sound operation does nothing while
// it is false. The sound manager sets it.
extern bool soundAvailable;

// The part of the sound manager that sounds and music streams call.
class SoundManagerBase {
public:
    virtual ~SoundManagerBase();
    virtual float getSoundVolume() = 0;
    virtual float getMusicVolume() = 0;
    // Files a looped channel under a name.
    virtual void addLoopChannel(int channel, const utf8string& name) = 0;

    // The manager that runs, null when none does.
    static SoundManagerBase* current() { return current_; }

protected:
    SoundManagerBase() { current_ = this; }

private:
    static SoundManagerBase* current_;
};

class Sound : public BaseObject, public ToStringable {
public:
    Sound(float volume, float panning, Application* application, float pitch);
    ~Sound() override;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Without sound: true, nothing loaded. Otherwise reads the whole file
    // through the application's file system and makes the kit's sample of
    // it; whether a sample now exists (a missing, empty or undecodable file
    // gives false, with the reason in reason when given).
    bool load(const utf8string& path, std::string* reason = nullptr);
    // volume exactly -1 plays at the manager's music volume; otherwise the
    // own volume x volume, clamped to 0..1. The pan (own panning x pan) is
    // clamped to -1..1; the pitch (own pitch x pitch) is not. The channel
    // handle, or -1 without sound, without a sample or with every channel
    // taken. A looped play is filed in the manager's loop table under the
    // empty name. Virtual so that tests can record the plays.
    virtual int play(float volume, float pan, float pitch, bool looped);
    // The sample's length in milliseconds at its own rate; 0 without sound
    // or sample.
    int getDuration() const;
    // Stops the channel filed under key; the entry stays.
    void stopNamedLoop(const utf8string& key);

    std::unordered_map<utf8string, int>& getLoopChannels() { return loopChannels; }
    SoundSample* getSample() const { return sample; }
    float getVolume() const { return volume; }
    float getPanning() const { return panning; }
    float getPitch() const { return pitch; }
    Application* getApplication() const { return application; }

    utf8string toString() const override;

private:
    Application* application;
    SoundSample* sample = nullptr;
    float volume;
    float panning;
    float pitch;
    std::unordered_map<utf8string, int> loopChannels;
};

// The kit values of a play's effective volume (0..1), pan (-1..1) and
// frequency (the sample's rate x pitch), clamped as the kit needs them.
int soundKitVolume(float volume);
int soundKitPan(float pan);
int soundKitFrequency(int defaultFrequency, float pitch);

}  // namespace Kesh
