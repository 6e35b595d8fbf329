// SpriteExt's appearances and animations: the table's virtual operations
// (the table and the composing of image names are the sprite's part
// AppearanceComposer), playing the chosen image strip and stepping through
// its frames.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "core/debug_output.h"
#include "game/sprites/level_services.h"
#include "game/sprites/sprite_ext.h"
#include "graphics/image.h"
#include "resources/resource_manager.h"
#include "script/application.h"

using namespace Kesh;

// --- the table ------------------------------------------------------------------------------

void SpriteExt::setBase(const utf8string& value) { setAppearance("base", value, 0); }

utf8string SpriteExt::getBase() { return getAppearance("base"); }

utf8string SpriteExt::getAppearance(const utf8string& category) { return composer_.get(category); }

// Returns the composer's changed flag, and replays the animation only when something changed and
// the sprite already has a section, so that images are not looked up before a section is known.
bool SpriteExt::setAppearance(const utf8string& category, const utf8string& value, uint32_t worth) {
    const bool changed = composer_.set(category, value, worth);
    if (changed && !section_.empty()) replayAfterChange();
    return changed;
}

void SpriteExt::removeAppearance(const utf8string& category) {
    // Unlike setAppearance, this replays whenever the composer reports a removal, with no check on
    // the section.
    if (composer_.remove(category)) replayAfterChange();
}

// Keeps the current animation when it still resolves, or when the base is empty (applyAnimation
// then clears the image). Otherwise it falls back to the default animation if that resolves. If
// neither resolves, nothing is replayed and the old image stays.
void SpriteExt::replayAfterChange() {
    // Playing the current record itself is safe: it is read before it is
    // assigned to, and assigning it to itself changes nothing.
    if (getBase().empty() || canPlayAnimation(currentAnimation_.getName()))
        playAnimation(currentAnimation_);
    else if (canPlayAnimation(defaultAnimation_.getName()))
        playAnimation(defaultAnimation_);
}

// The animation is not replayed here, so the shown image stays until the next play.
void SpriteExt::removeAllAppearances() { composer_.removeAllButKept(); }

// --- composing names (AppearanceComposer) -----------------------------------------------------------

void SpriteExt::collectAppearances(const utf8string& animationName, AppearanceParts& parts) {
    composer_.collect(animationName, parts);
}

utf8string SpriteExt::composeResourceName(AppearanceParts& parts, const utf8string& section, bool& complete) {
    return composer_.compose(parts, section, complete);
}

// A single part is used verbatim, without composing. Several parts are composed on a copy, because
// compose takes the parts by reference and the caller's parts must stay intact. With force, an
// incomplete composition is still tried. The name is written only on success.
bool SpriteExt::resolveAnimationName(AppearanceParts& parts, utf8string& name, bool force) {
    bool complete = true;
    utf8string composed;
    if (parts.parts.size() == 1) {
        composed = parts.parts[0].value;
    } else {
        AppearanceParts copy = parts;
        composed = composeResourceName(copy, section_, complete);
    }
    if ((force || complete) && resolveResourceName(composed, section_)) {
        name = composed;
        return true;
    }
    return false;
}

// The static set makes the report appear once per section and base pair for the life of the
// process. For example, section "hall" with base "cat" gives the key "hall:cat", so later missing
// animations of that base in that section are silent.
void SpriteExt::nameMissingImage(const utf8string& animation) {
    static std::set<std::string> named;
    const utf8string base = getBase();
    if (!named.insert(section_.bytes() + ":" + base.bytes()).second) return;
    const utf8string wanted = fullName(animation.empty() ? base : base + "_" + animation);
    outputDebugText("Sprite \"" + getName() + "\" (section \"" + section_ + "\", base \"" + base +
                    "\") has no image: no resource list names \"" + wanted + "\" or another image of its base in its "
                    "section; it is invisible and takes no clicks.\n");
}

// The current level's lookup wins when a level exists. Otherwise findImage is tried with
// "name:section", or with the bare name when the section is empty.
bool SpriteExt::resolveResourceName(const utf8string& name, const utf8string& section) {
    if (LevelServices* level = LevelServices::current()) return level->hasImageInSection(name, section);
    return findImage(section.empty() ? name : name + ":" + section) != nullptr;
}

// Not forced, so an incomplete composition counts as unplayable.
bool SpriteExt::canPlayAnimation(const utf8string& name) {
    if (getBase().empty()) return false;
    AppearanceParts parts;
    collectAppearances(name, parts);
    utf8string resolved(name);
    return resolveAnimationName(parts, resolved, false);
}

// --- playing ------------------------------------------------------------------------------------------

void SpriteExt::playAnimationNamed(const utf8string& name, int cycles, Animation::WhenFinished whenFinished, float frameTime,
                                   bool reversed) {
    playAnimation(Animation::withoutTable(name, cycles, whenFinished, frameTime, reversed));
}

void SpriteExt::playAnimation(const Animation& animation) {
    // Cleared before applying, because applyAnimation's recursion pushes fresh overlays for the
    // new animation.
    layerOverlays_.clear();
    AppearanceParts parts;
    collectAppearances(animation.getName(), parts);
    applyAnimation(animation, parts);
}

void SpriteExt::replayCurrentAnimation() { playAnimation(currentAnimation_); }

void SpriteExt::applyAnimation(const Animation& animation, AppearanceParts& parts) {
    if (getBase().empty()) {
        setImage(nullptr);
        return;
    }
    utf8string name = animation.getName();
    // A leftState of 2 asks for an automatic flip. The first "left" part becomes "right",
    // leftState becomes 1 and the sprite is flipped. With no "left" part, leftState becomes 0 and
    // the flip is cleared. Recursive calls see leftState 0 or 1, so this runs once.
    if (allowAutoHorizontalFlip_ && parts.leftState == 2) {
        parts.leftState = 0;
        for (AppearancePart& part : parts.parts) {
            if (part.value != "left") continue;
            part.value = "right";
            parts.leftState = 1;
            break;
        }
        setFlipX(parts.leftState == 1);
    }
    // The record is still stored so a later replay retries it. The missing image is only reported
    // when no image is currently shown.
    if (!resolveAnimationName(parts, name, true)) {
        currentAnimation_ = animation;
        if (!getImage()) nameMissingImage(animation.getName());
        return;
    }
    // Read before the image changes, so correctDepthOrder below gets the change in floor.
    const float floorBefore = getWorldFloor();

    LevelServices* level = LevelServices::current();
    if (level) {
        // When the level has a layer image for the resolved name, the part that equals the name's
        // last underscore segment is dropped. For example, "cat_walk_hat" gives "hat". The layer
        // image is kept as an overlay, and the rest is composed again. Recursion stops when no
        // layer exists or no part matches.
        const utf8string layer = level->getLayerImage(name);
        if (!layer.empty()) {
            const int cut = name.findLastChar('_');
            const utf8string last = cut < 0 ? name : name.substr(cut + 1);
            for (int i = 0; i < parts.parts.size(); ++i) {
                if (parts.parts[i].value != last) continue;
                parts.parts.erase(i, i + 1);
                layerOverlays_.pushBack(findImage(fullName(layer)));
                applyAnimation(animation, parts);
                return;
            }
        }
    }

    // A frame time of -1 means the default one, and any non-positive value also falls back to it.
    // If the default is non-positive too, only an animation with zero cycles goes on. For example,
    // frame time 0, default 0 and 3 cycles returns with nothing changed.
    float frameTime = animation.getFrameTime();
    if (frameTime == -1.0f) frameTime = defaultAnimation_.getFrameTime();
    if (!(frameTime > 0)) {
        frameTime = defaultAnimation_.getFrameTime();
        if (!(frameTime > 0) && animation.getCycles() != 0) return;
    }

    // Captured before setImage, because the new image may have another frame count.
    const int previousFrame = getFrame();
    currentAnimation_ = animation;
    currentAnimation_.setFrameTime(frameTime);
    animationFull_ = name;
    setImage(findImage(fullName(name)));
    frameTimeAccumulator_ = 0;

    // With retainFrame_, the old frame is kept but clamped: frame 7 with a 4-frame image gives 3.
    // Otherwise a reversed animation starts on its last frame.
    const int count = getImage() ? getImage()->getFrameCount() : 1;
    int start;
    if (retainFrame_)
        start = previousFrame <= 0 ? 0 : std::min(previousFrame, count - 1);
    else
        start = animation.isReversed() ? count - 1 : 0;
    setFrame(start);

    // Floor, shadow position, obstruction and depth (by the floor change) are updated in turn,
    // then the shadow and overhead display.
    onFloorChanged(0);
    updateShadowPosition();
    calcSpriteObstructs();
    correctDepthOrder(getWorldFloor() - floorBefore);
    updateShadow();
    updateOverheadPosition();

    if (level) {
        // A value of 2 means undecided. It is settled once to 1 or 0 by the level. The hold pause
        // of the first cycle starts here.
        if (currentAnimation_.getPlayDuringStory() == 2)
            currentAnimation_.setPlayDuringStory(level->shouldPlayInStoryMode(currentAnimation_) ? 1 : 0);
        cyclePause_ = level->holdCycleDuration(currentAnimation_);
    }
}

// --- frames ---------------------------------------------------------------------------------------------

void SpriteExt::stepFrames(int dt) {
    // Zero cycles means the animation is stopped. In story mode, only animations marked 1 advance.
    if (currentAnimation_.getCycles() == 0) return;
    LevelServices* level = LevelServices::current();
    if (level && currentAnimation_.getPlayDuringStory() != 1 && level->isStoryMode()) return;
    // The dt that ends the pause is not carried over into frame time.
    if (cyclePause_ > 0) {
        cyclePause_ -= dt;
        return;
    }
    frameTimeAccumulator_ += float(dt);
    const float frameTime = currentAnimation_.getFrameTime();
    if (!(frameTime > 0) || frameTimeAccumulator_ < frameTime) return;
    // A script may set a tiny frame time, which makes more steps than an
    // int holds: the steps stay a double, and only their remainder modulo
    // the frame count moves the frame.
    const double steps = std::floor(double(frameTimeAccumulator_) / double(frameTime));
    // Only the remainder is kept. For example, 250 with a frame time of 100 gives 2 steps and 50
    // left over.
    frameTimeAccumulator_ = float(std::fmod(double(frameTimeAccumulator_), double(frameTime)));

    const int count = std::max(1, getFrameCount());
    const int frame = getFrame();
    const bool reversed = currentAnimation_.isReversed();
    // The level's sound plays when a cycle is about to begin, before the frame moves.
    const bool atStart = reversed ? frame == count - 1 : frame == 0;
    if (level && atStart) {
        const utf8string sound = level->appearanceSound(currentAnimation_);
        if (!sound.empty()) playSound(sound, 1.0f, 0.0f, 1.0f);
    }
    // Example: 4 frames, frame 3 and 2 steps forward lands on frame 1.
    const int step = int(std::fmod(steps, double(count)));
    setFrame(reversed ? (frame - step + count) % count : (frame + step) % count);

    // Forward, a cycle ends when the steps reach past the last frame (frame 3 of 4 with 1 step).
    // Reversed, it ends when they pass frame 0. Negative cycles are never counted down, but the
    // hold pause still applies.
    const bool ended = reversed ? steps > double(frame) : steps >= double(count - frame);
    if (ended) {
        if (currentAnimation_.getCycles() > 0) {
            currentAnimation_.setCycles(currentAnimation_.getCycles() - 1);
            if (currentAnimation_.getCycles() == 0) {
                finishCycleAnimation(false);
                return;
            }
        }
        cyclePause_ = level ? level->holdCycleDuration(currentAnimation_) : 0;
    }
}

// Unless forced, an endless animation with several frames is left running.
void SpriteExt::finishCycleAnimation(bool force) {
    const int count = getFrameCount();
    if (!force && currentAnimation_.getCycles() < 0 && count > 1) return;
    currentAnimation_.setCycles(0);
    // 0 rewinds to the start frame, 1 plays the default animation unless it is already current,
    // and 2 holds the final frame.
    switch (currentAnimation_.getWhenFinished()) {
    case 0:
        setFrame(currentAnimation_.isReversed() ? count - 1 : 0);
        break;
    case 1:
        if (currentAnimation_.getName() != defaultAnimation_.getName()) playAnimation(defaultAnimation_);
        break;
    case 2:
        setFrame(currentAnimation_.isReversed() ? 0 : count - 1);
        break;
    default:
        break;
    }
}

// Spreads the duration over all frames of all cycles: 1200 ms, 4 frames and 3 cycles gives 100 ms
// per frame. An image with no frames leaves the time unchanged, and no image counts as one frame.
void SpriteExt::matchFrameTimeTo(int milliseconds) {
    if (getImage() && getImage()->getFrameCount() < 1) return;
    const int frames = getImage() ? getImage()->getFrameCount() : 1;
    const int m = currentAnimation_.getCycles() > 1 ? currentAnimation_.getCycles() : 1;
    currentAnimation_.setFrameTime(float(milliseconds) / (float(frames) * float(m)));
}

void SpriteExt::setFrame(int index) {
    // Rejecting the unchanged index means the shadow is refreshed only on a real change.
    if (index < 0 || index == getFrame() || index >= getFrameCount()) return;
    Sprite::setFrame(index);
    showFrameOnShadow();
}

bool SpriteExt::isInfiniteAnimation() const { return currentAnimation_.getCycles() < 0 && getFrameCount() > 1; }

// State 2 hides by alpha only, keeping the children and the visibility flag. State 1 keeps the
// children. Any other state removes every child, including an attached particle effect, and then
// the sprite is shown fully.
void SpriteExt::setDisplayState(int state) {
    displayState_ = state;
    if (state == 2) {
        setAlpha(0);
        return;
    }
    if (state != 1) {
        while (GameNode* child = getFirstChild()) removeChild(child);
    }
    setAlpha(1);
    setVisible(true);
}
