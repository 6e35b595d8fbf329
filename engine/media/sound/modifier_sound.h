#pragma once
// Kesh::ModifierSound: plays a sound sample or a sound node when it first
// runs. By its flags it ends at once, lasts as long as the sound
// (SoundWait), or, for a looped sound it waits on (SoundLoop | SoundWait),
// lasts until it is removed: removing it then stops the loop.

#include <functional>
#include <memory>

#include "modifiers/modifier.h"
#include "resources/sound.h"

namespace Kesh {

class SoundNode;

class ModifierSound : public Modifier {
public:
    // Bits of the flags.
    static constexpr int SoundLoop = 1;
    static constexpr int SoundWait = 2;

    // The sound looked up by name now; none when the name is unknown.
    ModifierSound(float volume, float pan, const utf8string& soundName, float pitch, int flags);
    ModifierSound(float volume, float pan, std::shared_ptr<Sound> sound, float pitch, int flags);
    // Stops a loop it waits on, then releases the sound and the node.
    ~ModifierSound() override;

    // Builders without a client.
    static std::shared_ptr<ModifierSound> createByName(const utf8string& key, float volume, float pan, float pitch,
                                                       int flags);
    static std::shared_ptr<ModifierSound> createForSound(std::shared_ptr<Sound> sound, float volume, float pan,
                                                         float pitch, int flags);

    // Plays the sound once, then ends by the flags: at once (handing on dt),
    // when the sound's length has run (handing on what is left), or never.
    int update(int dt) override;
    // Removing a modifier that waits on a loop stops the loop.
    void setObsolete(bool value) override;
    // Done; a sound not played yet is still played once.
    void finish() override;

    // Plays this node instead of a sample; the node becomes the client.
    void setSoundNode(SoundNode* node);

    bool isStarted() const { return started_; }
    int getRemaining() const { return remaining_; }
    // The channel of the sample's play (-1 before it, or without sound).
    int getChannel() const { return channel_; }
    const std::shared_ptr<Sound>& getSound() const { return sound_; }
    int getFlags() const { return flags_; }

    // How a sound is found by name: by default the application's resource
    // manager; tests put their own in its place.
    using SoundFinder = std::function<std::shared_ptr<Sound>(const utf8string& name)>;
    static void setSoundFinder(SoundFinder finder);
    static std::shared_ptr<Sound> findSound(const utf8string& name);

private:
    void playOnce();
    bool waitsOnLoop() const { return flags_ == (SoundLoop | SoundWait); }
    // Stops the loop this modifier waits on.
    void stopLoop();

    SmartPtr<SoundNode> soundNode_;
    std::shared_ptr<Sound> sound_;
    float volume_;
    float pitch_;
    float pan_;
    int flags_;
    bool started_ = false;
    int remaining_ = 0;
    int channel_ = -1;
};

}  // namespace Kesh
