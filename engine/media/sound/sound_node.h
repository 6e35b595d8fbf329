#pragma once
// Kesh::SoundNode: a node of the scene tree that stands for one sound.
// Scripts place it under the sprite that makes the sound and sound
// modifiers start and stop it. It counts overlapping requests ("users") so
// that several animations can share one sound without restarting it,
// limits how often the sound may start again, and can pan the sound by its
// parent's place on the screen.

#include <memory>

#include "resources/sound.h"
#include "nodes/game_node.h"

namespace Kesh {

class SoundNode : public GameNode {
public:
    SoundNode();
    // Stops the current channel.
    ~SoundNode() override;

    // Plays the sound with the caller's values, unless the user limits say
    // the request only counts: the channel (-1 without sound).
    int play(float volume, float pan, float pitch, bool looped);
    // Releases a user (all of them when forced); stops the sound when none
    // remains. Whether the kit stopped a channel.
    bool stop(bool forced);
    void tick(int dt) override;

    // Without sound these do nothing at all; otherwise they store the
    // clamped value and apply it to the current channel.
    void setVolume(float value);
    void setPanning(float value);
    void setPitch(float value);
    float getVolume() const { return volume; }
    float getPanning() const { return panning; }
    float getPitch() const { return pitch; }

    bool isLooped() const { return looped; }
    void setLooped(bool value) { looped = value; }
    bool getScreenPosPanning() const { return screenPosPanning; }
    void setScreenPosPanning(bool value) { screenPosPanning = value; }
    bool getForcedRestart() const { return forcedRestart; }
    void setForcedRestart(bool value) { forcedRestart = value; }
    bool getForcedStop() const { return forcedStop; }
    void setForcedStop(bool value) { forcedStop = value; }
    int getMaxUsers() const { return maxUsers; }
    void setMaxUsers(int value) { maxUsers = value; }
    int getMinStartInterval() const { return minStartInterval; }
    void setMinStartInterval(int value) { minStartInterval = value; }
    float getPanMinValue() const { return panMinValue; }
    float getPanMaxValue() const { return panMaxValue; }
    int getUsers() const { return users; }
    int getChannel() const { return channel; }
    int getRemainingTime() const { return remainingTime; }
    const std::shared_ptr<Sound>& getSound() const { return sound; }
    void setSound(std::shared_ptr<Sound> value) { sound = std::move(value); }

    // "sound" (a sound object, or a name looked up among the resources,
    // with ":" and "section" appended when that is not empty),
    // "panMinValue", "panMaxValue", "panMinX" and "panMaxX".
    void setup(const LuaVar& table) override;

    // Registers "SoundNode" on "GameNode".
    static void registerLuaClass(LuaState* state);

private:
    std::shared_ptr<Sound> sound;
    int channel = -1;
    bool looped = false;
    int users = 0;
    float volume = 1.0f;
    float panning = 0.0f;
    float pitch = 1.0f;
    bool screenPosPanning = false;
    float panMinValue = -1.0f;
    float panMaxValue = 1.0f;
    bool forcedRestart = false;
    bool forcedStop = false;
    int maxUsers = 1;
    int remainingTime = 0;
    int minStartInterval = 200;
    int panMinX = -1;
    int panMaxX = -1;
};

}  // namespace Kesh
