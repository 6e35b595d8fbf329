/*
 * Plays a sound as a timed modifier, either a sample (found by name or given directly) or, failing
 * that, the attached SoundNode. Every update goes through playOnce, whose started_ flag allows
 * only one real start. The flags then decide whether update ends the modifier at once, after the
 * sound's duration, or never. finish sets kDone before calling playOnce, so an early finish still
 * sounds the effect once. A loop that is waited on is stopped only by setObsolete or the
 * destructor.
 */
#include "media/sound/modifier_sound.h"

#include "audio/sound_kit.h"
#include "media/sound/sound_node.h"
#include "resources/resource_manager.h"
#include "script/application.h"

namespace Kesh {

namespace {

// A function-local static, so it is built on first use and shared by every ModifierSound.
ModifierSound::SoundFinder& soundFinder() {
    static ModifierSound::SoundFinder finder;
    return finder;
}

}  // namespace

void ModifierSound::setSoundFinder(SoundFinder finder) { soundFinder() = std::move(finder); }

std::shared_ptr<Sound> ModifierSound::findSound(const utf8string& name) {
    // An installed finder replaces the resource lookup entirely, even when it returns null for the
    // name.
    if (soundFinder()) return soundFinder()(name);
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    return resources ? resources->getSound(name) : nullptr;
}

// The name is resolved once, here; an unknown name leaves sound_ null, so play falls back to the
// node or ends at once.
ModifierSound::ModifierSound(float volume, float pan, const utf8string& soundName, float pitch, int flags)
    : ModifierSound(volume, pan, findSound(soundName), pitch, flags) {}

ModifierSound::ModifierSound(float volume, float pan, std::shared_ptr<Sound> sound, float pitch, int flags)
    : sound_(std::move(sound)), volume_(volume), pitch_(pitch), pan_(pan), flags_(flags) {}

ModifierSound::~ModifierSound() {
    // waitsOnLoop compares the whole flag value, so flags with any extra bit never stop the loop
    // here.
    if (waitsOnLoop()) stopLoop();
}

std::shared_ptr<ModifierSound> ModifierSound::createByName(const utf8string& key, float volume, float pan, float pitch,
                                                           int flags) {
    return std::make_shared<ModifierSound>(volume, pan, key, pitch, flags);
}

std::shared_ptr<ModifierSound> ModifierSound::createForSound(std::shared_ptr<Sound> sound, float volume, float pan,
                                                             float pitch, int flags) {
    return std::make_shared<ModifierSound>(volume, pan, std::move(sound), pitch, flags);
}

void ModifierSound::setSoundNode(SoundNode* node) {
    soundNode_ = node;
    setClient(node);
}

void ModifierSound::playOnce() {
    // Called from every update and from finish; only the first call that finds something to play
    // starts it.
    if (started_) return;
    const bool looped = (flags_ & SoundLoop) != 0;
    if (sound_) {
        // The channel is kept only so that stopLoop can stop a looped sample later.
        channel_ = sound_->play(volume_, pan_, pitch_, looped);
        remaining_ = sound_->getDuration();
    } else if (soundNode_) {
        // The node first drops one user, then its play counts this modifier as a user again.
        soundNode_->stop(false);
        soundNode_->play(volume_, pan_, pitch_, looped);
        // A node without a sound gives a duration of 0, so a SoundWait modifier ends on its first
        // update.
        remaining_ = soundNode_->getSound() ? soundNode_->getSound()->getDuration() : 0;
    } else {
        // Nothing to play: finish sets kDone, and its nested playOnce returns at once because
        // finish is already done.
        finish();
        return;
    }
    started_ = true;
}

void ModifierSound::stopLoop() {
    if (soundNode_) soundNode_->stop(true);
    // The channel of a looped sample is kept for this: nothing else would
    // ever stop it once its modifier is gone.
    if (channel_ != -1) SoundKit::instance().stopSound(channel_);
    channel_ = -1;
}

// Returns -1 while running, or the part of dt not used. For example, with remaining_ 500 and dt
// 200, updates leave 300 and then 100; a third update reaches -100, finishes and returns 100.
int ModifierSound::update(int dt) {
    playOnce();
    if (status_ & kDone) return dt;  // nothing to play
    // A waited-on loop never ends by itself; only removal or destruction stops it.
    if (waitsOnLoop()) return -1;
    if (!(flags_ & SoundWait)) {
        finish();
        return dt;
    }
    remaining_ -= dt;
    if (remaining_ <= 0) {
        finish();
        return -remaining_;
    }
    return -1;
}

void ModifierSound::setObsolete(bool value) {
    // The loop is stopped before the base class records the modifier as obsolete.
    if (value && waitsOnLoop()) stopLoop();
    Modifier::setObsolete(value);
}

void ModifierSound::finish() {
    // A repeated finish does nothing, and setting kDone first keeps the playOnce below from
    // recursing.
    if (status_ & kDone) return;
    status_ |= kDone;
    playOnce();
}

}  // namespace Kesh
