// The level's pause count: every reason to pause (the main menu, the quit
// question, a scene being left) holds one step, and the level node sits
// suspended, skipped by the frame's update, while any step is held.

#include "levels/base_level.h"

void BaseLevel::incPaused() {
    ++pauseCount_;
    setSuspended(true);
}

void BaseLevel::decPaused() {
    if (pauseCount_ <= 0) return;
    if (--pauseCount_ == 0) setSuspended(false);
}

void BaseLevel::skipStory() {
    if (isSuspended() || !taskSystem_) return;
    taskSystem_->skipAllAnimations();
}

void BaseLevel::clearCurrent() {
    if (LevelServices::current() == current_) LevelServices::setCurrent(nullptr);
    current_ = nullptr;
}
