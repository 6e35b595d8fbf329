// The level's pause count: every reason to pause (the main menu, the quit
// question, a dialog, a scene being left) holds one step. While any step is
// held the level node sits suspended, skipped by the frame's update, its
// animations stand still and the looped sounds are paused.

#include <climits>

#include "levels/base_level.h"
#include "media/sound/sound_manager.h"
#include "modifiers/modifier.h"
#include "script/application.h"
#include "sprites/sprite_ext.h"

using namespace Kesh;

namespace {

// The level node, its animations and the looped sounds, paused or running.
void setPausedState(BaseLevel& level, bool paused) {
    level.setSuspended(paused);
    Application* app = Application::instance;
    if (app && app->getSoundManager()) app->getSoundManager()->setLoopsPaused(paused);
    if (level.getAnimationRoot()) level.getAnimationRoot()->setPaused(paused);
}

}  // namespace

void BaseLevel::incPaused() {
    if (pauseCount_ == 0) ::playSound("pause:sound", 1.0f, 0.0f, 1.0f);
    if (pauseCount_ < INT_MAX) ++pauseCount_;
    setPausedState(*this, true);
}

void BaseLevel::decPaused() {
    // An unmatched release would leave the count below 0: a later pause
    // would be silent and one holder's release would end another's.
    if (pauseCount_ <= 0) return;
    --pauseCount_;
    setPausedState(*this, pauseCount_ > 0);
    if (pauseCount_ == 0) ::playSound("unpause:sound", 1.0f, 0.0f, 1.0f);
}

void BaseLevel::skipStory() {
    if (isSuspended() || !taskSystem_) return;
    taskSystem_->skipAllAnimations();
}

void BaseLevel::clearCurrent() {
    if (LevelServices::current() == current_) LevelServices::setCurrent(nullptr);
    current_ = nullptr;
}
