#pragma once
// LevelStory: a level's story mode and its pause count, a part of the
// level (BaseLevel forwards its Lua members here).
//
// Story mode: the nested scripted scenes during which the player cannot
// act. Only the outermost start and end change what the player sees: the
// story fade, the level's interface, its skip button and its
// click-to-continue label. The pause count: every reason to pause (the main
// menu, the quit question, a dialog, a scene being left) holds one step;
// while any step is held the level node sits suspended, skipped by the
// frame's update, its animations stand still and the looped sounds are
// paused.

#include <memory>

#include "core/utf8string.h"

namespace Kesh {
class ModifierAlpha;
}

class BaseLevel;

class LevelStory {
public:
    // The story fade at rest at 1.
    explicit LevelStory(BaseLevel& level);
    LevelStory(const LevelStory&) = delete;
    LevelStory& operator=(const LevelStory&) = delete;

    int getDepth() const { return depth_; }
    void setDepth(int depth) { depth_ = depth; }
    bool isActive() const { return depth_ > 0; }

    // Enters story mode (one level deeper): at the first level the story
    // fade runs towards 0 and, with hideGui, the interface fades out (at
    // once unless animated). The mouse-over object is then cleared.
    void start(bool animated, bool hideGui);
    // One level less (never below 0); leaving the last one leaves story mode.
    void end(bool animated);
    // The story fade runs back towards 1; unless the shift has finished the
    // interface fades in again. The skip button and the label hide and the
    // menu button is enabled.
    void leave(bool animated);
    // What scripted animations send the level: "endstory_end" allows the
    // credits dialog, "finalAnimEnd" and "credits" go to the current scene
    // as commands (sent by the level). The answer is always false.
    bool handleTrigger(const Kesh::utf8string& name);

    // The story fade and its present value (1 before story mode ever ran).
    const std::shared_ptr<Kesh::ModifierAlpha>& getFade() const { return fade_; }
    float fadeValue() const;

    // The skip button: enabled and faded in (tag 100), or disabled and
    // faded out (tag 99); nothing without one. Its click skips the task
    // system's scripted animations, unless the level is paused.
    void showSkip();
    void hideSkip();
    void skip();
    // The label fades in (after fading out and waiting when delay > 300 ms),
    // stays 5 s, then blinks without end; hiding fades it out after 200 ms.
    // Nothing without a label.
    void showClickToContinue(int delay);
    void hideClickToContinue();

    int getPauseCount() const { return pauseCount_; }
    // One step more of the pause count: "pause:sound" at the first, and the
    // level suspended while the count is above 0.
    void incPaused();
    // One step less: the level runs again and "unpause:sound" plays when the
    // count reaches 0. A count already at 0 stays there.
    void decPaused();

private:
    // The story fade starts again from its current value towards target,
    // over the share of "storyFadeDuration" still to go, and runs under the
    // level's animation root.
    void restartFade(float target);

    BaseLevel& level_;
    int depth_ = 0;
    int pauseCount_ = 0;
    std::shared_ptr<Kesh::ModifierAlpha> fade_;
};
