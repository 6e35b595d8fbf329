/*
 * Steps a sprite's displayed frame over time. Each update adds dt to an accumulator and advances
 * one frame per elapsed frameTime_, wrapping within the sprite's frame count. Start and end frames
 * may be negative and are resolved against the current frame count on every update, so the
 * modifier follows an image change. At the end frame a run jumps back to the start (Loop) or swaps
 * start, end and direction (PingPong), counting down loopCount_. When a run ends with the count at
 * 1, finish shows the end frame. start() swaps the ends of a backward run before any stepping.
 */
#include "sprites/modifier_frame.h"

#include <algorithm>

#include "modifiers/anim_tree.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "sprites/sprite.h"

namespace Kesh {

namespace {

// A frame number of a run: from the start when 0 or more (at most the last
// frame), else counted back from the end (at least the first frame).
int resolveFrame(int frame, int count) {
    // With count 5, frame 7 gives 4, frame -1 gives 4 and frame -7 gives 0.
    if (frame >= 0) return std::min(frame, count - 1);
    return std::max(count + frame, 0);
}

// An update never steps more frames than this; a frame time so small that
// the frame's time would need more drops the rest of that time.
constexpr int kMaxStepsPerUpdate = 1 << 16;

// Only "forward" and "backward" are accepted; for any other value, or a missing key, the direction
// stays unchanged and false is answered.
bool directionFromLua(const LuaVar& table, int& direction) {
    utf8string name;
    if (!table.getString("frameDirection", name)) return false;
    if (name == "forward")
        direction = Forward;
    else if (name == "backward")
        direction = Backward;
    else
        return false;
    return true;
}

}  // namespace

ModifierFrame::ModifierFrame() { setLuaClass("ModifierFrame"); }

ModifierFrame::ModifierFrame(float frameTime, int loopCount, int direction)
    : ModifierFrame(frameTime, 0, -1, loopCount, direction, Loop) {}

// Direction and loop type are normalised, so any unknown value becomes Forward or Loop.
ModifierFrame::ModifierFrame(float frameTime, int startFrame, int endFrame, int loopCount, int direction, int loopType)
    : loopCount_(loopCount),
      frameTime_(frameTime),
      startFrame_(startFrame),
      endFrame_(endFrame),
      direction_(direction == Backward ? Backward : Forward),
      loopType_(loopType == PingPong ? PingPong : Loop) {
    setLuaClass("ModifierFrame");
}

ModifierFrame::~ModifierFrame() = default;

std::shared_ptr<ModifierFrame> ModifierFrame::create(GameNode* sprite, float frameTime, int loopCount, int direction) {
    auto m = std::make_shared<ModifierFrame>(frameTime, loopCount, direction);
    if (sprite) m->setClient(sprite);
    return m;
}

std::shared_ptr<ModifierFrame> ModifierFrame::create(GameNode* sprite, float frameTime, int startFrame, int endFrame,
                                                     int loopCount, int direction, int loopType) {
    auto m = std::make_shared<ModifierFrame>(frameTime, startFrame, endFrame, loopCount, direction, loopType);
    if (sprite) m->setClient(sprite);
    return m;
}

void ModifierFrame::setClient(GameNode* node) {
    Modifier::setClient(node);
    sprite_ = dynamic_cast<Sprite*>(node);
}

void ModifierFrame::clearClient() {
    Modifier::clearClient();
    sprite_.reset();
}

void ModifierFrame::start() {
    Modifier::start();
    // A backward run goes from the end frame to the start frame, so the two are exchanged once
    // here; step() then counts down.
    if (direction_ == Backward) std::swap(startFrame_, endFrame_);
}

int ModifierFrame::update(int dt) {
    SmartPtr<Sprite> sprite = sprite_.lock();
    if (!sprite) {
        // With the sprite gone there is nothing to animate: finish and hand back all of dt.
        finish();
        return dt;
    }
    // No frame time (a negative one included, which would never let the
    // clock run out): the start frame, and done.
    if (!(frameTime_ > 0)) {
        sprite->setFrame(startFrame_);
        finish();
        return dt;
    }
    // The count is at least 1, so resolveFrame and step always work on a valid range.
    const int count = std::max(sprite->getFrameCount(), 1);
    int s = resolveFrame(startFrame_, count);
    int e = resolveFrame(endFrame_, count);
    // The first update shows the start frame before any time is counted.
    if (firstUpdate_) {
        sprite->setFrame(s);
        firstUpdate_ = false;
    }
    int cur = sprite->getFrame();
    frameElapsed_ += static_cast<float>(dt);
    if (frameElapsed_ < frameTime_) {
        sprite->setFrame(cur);
        return -1;
    }
    auto step = [&](int frame) {
        if (direction_ == Forward) return frame >= count - 1 ? 0 : frame + 1;
        return frame <= 0 ? count - 1 : frame - 1;
    };
    int steps = 0;
    // Several frames can pass in one update: with frameTime_ 100 and 250 ms accumulated, two steps
    // run and 50 ms carry over.
    while (frameElapsed_ >= frameTime_) {
        if (++steps > kMaxStepsPerUpdate) {
            frameElapsed_ = 0;
            break;
        }
        frameElapsed_ -= frameTime_;
        if (cur == e) {
            if (loopCount_ == 1) {
                // The time left over after the last run is handed back, capped at dt: 30 ms left
                // over during a 16 ms update answers 16.
                const int left = std::min(dt, static_cast<int>(frameElapsed_));
                finish();
                return left;
            }
            // Counts of 0 or below are never decremented, so those runs never end.
            if (loopCount_ > 1) --loopCount_;
            if (loopType_ == Loop) {
                cur = s;
            } else {
                std::swap(startFrame_, endFrame_);
                std::swap(s, e);
                direction_ = direction_ == Forward ? Backward : Forward;
                // PingPong turns at the end frame and steps once in the new direction unless start
                // and end coincide, so the turn does not hold the end frame for a second frame
                // time.
                if (s != e) cur = step(cur);
            }
        } else {
            cur = step(cur);
        }
    }
    sprite->setFrame(cur);
    return -1;
}

void ModifierFrame::finish() {
    status_ |= kDone;
    if (SmartPtr<Sprite> sprite = sprite_.lock())
        sprite->setFrame(endFrame_ >= 0 ? endFrame_ : sprite->getFrameCount() + endFrame_);
}

void ModifierFrame::releaseNode(GameNode* node) {
    const WeakBlock* block = sprite_.getBlock();
    // The raw pointer is compared only while the weak block reports that the sprite is not dead.
    if (node && sprite_.getUnchecked() == node && block && !block->dead) {
        sprite_.reset();
        setObsolete(true);
    }
    Modifier::releaseNode(node);
}

// After the base LuaObject setup only loopCount, frameTime and frameDirection are read; the start
// and end frames keep their values.
void ModifierFrame::setup(const LuaVar& table) {
    LuaObject::setup(table);
    int loops = 0;
    if (table.getInt("loopCount", loops)) loopCount_ = loops;
    float ms = 0;
    if (table.getFloat("frameTime", ms)) frameTime_ = ms;
    directionFromLua(table, direction_);
}

void ModifierFrame::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Modifier>(state, "ModifierFrame", "Modifier");
}

std::shared_ptr<Modifier> ModifierFrame::buildSpriteAnimation(Sprite* sprite, float frameTime, const LuaVar& setup) {
    // A loop count of -1 makes the cycle endless, over all frames.
    auto m = create(sprite, frameTime, -1, Forward);
    directionFromLua(setup, m->direction_);
    Application* app = Application::instance;
    // Without an application or an animation tree the modifier is still returned, but it is not
    // added to any tree.
    if (ModifierPtr tree = app ? ModifierPtr(app->getAnimTree()) : ModifierPtr()) tree->add(m);
    return m;
}

}  // namespace Kesh
