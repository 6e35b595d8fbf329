/*
 * A scene node that plays one sound for any number of requesters. play and stop count users, so
 * overlapping animations share one channel. maxUsers and minStartInterval limit when a new request
 * really restarts the sound. tick counts down the sound's remaining time, releases a user when a
 * one-shot runs out, and can pan by the parent's screen position. The setters apply volume, pan
 * and pitch to the current channel, combined with the sound's own values.
 */
#include "media/sound/sound_node.h"

#include <algorithm>

#include "script/application.h"
#include "window/game_window.h"
#include "script/lua_binding.h"
#include "script/lua_class.h"
#include "audio/sound_kit.h"
#include "resources/resource_manager.h"

namespace Kesh {

SoundNode::SoundNode() : GameNode(utf8string()) { setLuaClass("SoundNode"); }

SoundNode::~SoundNode() { SoundKit::instance().stopSound(channel); }

int SoundNode::play(float volumeArg, float pan, float pitchArg, bool loopedArg) {
    if (!soundAvailable) return -1;
    // A looped request makes the node stay looped until setLooped(false).
    const bool loop = loopedArg || looped;
    const int duration = sound ? sound->getDuration() : 0;
    // When the user limit is reached, a loop only gains a user. A one-shot restarts only after
    // minStartInterval: with a duration of 1000 and 900 remaining, elapsed is 100, below 200, so
    // the request only counts; with 700 remaining it restarts.
    if (!forcedRestart && users >= maxUsers) {
        if (loop) {
            ++users;
            return channel;
        }
        const unsigned elapsed = static_cast<unsigned>(duration) - static_cast<unsigned>(remainingTime);
        if (elapsed < static_cast<unsigned>(minStartInterval)) {
            ++users;
            return channel;
        }
    }
    // The user count grows on a restart too, so users can exceed maxUsers.
    channel = sound ? sound->play(volumeArg, pan, pitchArg, loop) : -1;
    looped = loop;
    remainingTime = duration;
    ++users;
    return channel;
}

bool SoundNode::stop(bool forced) {
    if (!soundAvailable) return false;
    const bool force = forced || forcedStop;
    if (users > 0) {
        // A forced stop clears every user; otherwise one user is released and the sound keeps
        // playing while any remain.
        users = force ? 0 : users - 1;
        if (users > 0) return false;
    } else if (!force) {
        return false;
    }
    const bool stopped = SoundKit::instance().stopSound(channel);
    channel = -1;
    return stopped;
}

void SoundNode::tick(int dt) {
    if (!soundAvailable) return;
    if (remainingTime > 0) {
        remainingTime -= dt;
        // This runs only on the tick that brings the time to 0 or below, so it releases one user
        // once.
        if (!looped && remainingTime <= 0 && users > 0) stop(false);
    }
    if (screenPosPanning) {
        // The parent's screen x mapped onto -1 (left edge) .. 1 (right
        // edge). A node without a parent, or a game without a window, has
        // no place to pan by.
        GameNode* parent = getParent();
        Application* app = Application::instance;
        GameWindow* window = app ? app->getWindow().get() : nullptr;
        // With a unit width of 800 and the parent at x 200, the pan is 2*200/800-1 = -0.5, then
        // clamped by setPanning.
        if (parent && window && window->getUnitWidth() > 0.0f)
            setPanning(2.0f * parent->getScreenX() / window->getUnitWidth() - 1.0f);
    }
}

void SoundNode::setVolume(float value) {
    if (!soundAvailable) return;
    volume = std::clamp(value, 0.0f, 1.0f);
    const float own = sound ? sound->getVolume() : 1.0f;
    // The node's volume times the sound's own volume, as a byte: 1.0 and 1.0 give 255.
    SoundKit::instance().setVolume(channel, static_cast<int>(volume * own * 255.0f) & 0xFF);
}

void SoundNode::setPanning(float value) {
    if (!soundAvailable) return;
    panning = std::max(panMinValue, std::min(value, panMaxValue));
    const float own = sound ? sound->getPanning() : 1.0f;
    // Maps -1..1 onto the kit's byte pan: -1 gives 1, 0 gives 128, and 1 gives 255.
    SoundKit::instance().setPan(channel, static_cast<int>(panning * own * 127.0f + 128.0f) & 0xFF);
}

void SoundNode::setPitch(float value) {
    if (!soundAvailable) return;
    pitch = std::clamp(value, 0.0001f, 7056.0f);
    if (!sound) return;
    SoundKit& kit = SoundKit::instance();
    const int base = kit.sampleGetDefaultFrequency(sound->getSample());
    // The sample's default frequency is scaled by the sound's pitch times the node's.
    kit.setFrequency(channel, soundKitFrequency(base, sound->getPitch() * pitch));
}

void SoundNode::setup(const LuaVar& table) {
    LuaObject::setup(table);
    LuaVar value = table.get("sound");
    if (value.isString()) {
        utf8string name = value.toString();
        utf8string section;
        // For example, the sound "door" with the section "open" is looked up as "door:open".
        if (table.getString("section", section) && !section.empty()) name = name + ":" + section;
        Application* app = Application::instance;
        ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
        sound = resources ? resources->getSound(name) : nullptr;
    } else if (Interface* object = value.toCppObject()) {
        // A sound object given directly is shared, not looked up.
        if (auto* given = dynamic_cast<Sound*>(object)) sound = given->sharedFromThisAs<Sound>();
    }
    table.getFloat("panMinValue", panMinValue);
    table.getFloat("panMaxValue", panMaxValue);
    table.getInt("panMinX", panMinX);
    table.getInt("panMaxX", panMaxX);
}

void SoundNode::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<GameNode>(state, "SoundNode", "GameNode");
    addSetupOnlyKeys("SoundNode", {"sound", "section", "panMinValue", "panMaxValue", "panMinX", "panMaxX"});
    LuaClassBinder<SoundNode>(state, cls)
        .property("looped", "isLooped", &SoundNode::isLooped, "setLooped", &SoundNode::setLooped)
        .property("volume", &SoundNode::getVolume, &SoundNode::setVolume)
        .property("panning", &SoundNode::getPanning, &SoundNode::setPanning)
        .property("pitch", &SoundNode::getPitch, &SoundNode::setPitch)
        .property("screenPosPanning", &SoundNode::getScreenPosPanning, &SoundNode::setScreenPosPanning)
        .property("forcedRestart", &SoundNode::getForcedRestart, &SoundNode::setForcedRestart)
        .property("forcedStop", &SoundNode::getForcedStop, &SoundNode::setForcedStop)
        .property("maxUsers", &SoundNode::getMaxUsers, &SoundNode::setMaxUsers)
        .property("minStartInterval", &SoundNode::getMinStartInterval, &SoundNode::setMinStartInterval);
}

}  // namespace Kesh
