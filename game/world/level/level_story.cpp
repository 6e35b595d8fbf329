// Story mode: the nested scripted scenes during which the player cannot act,
// the interface fades and the skip button and the click-to-continue label
// may show; the triggers that scripted animations send the level; and the
// pause count.

#include <algorithm>
#include <climits>
#include <cmath>

#include "game/sprites/sprite_ext.h"
#include "game/world/level/base_level.h"
#include "game/world/level/level_story.h"
#include "media/sound/sound_manager.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_delay.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_safe.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "window/platform_utils.h"

using namespace Kesh;

namespace {

const char* const kClickToContinueGroup = "ClickToContinueLabel";

// A story time global times share, in whole milliseconds within
// 0 .. INT_MAX; 0 when the global is missing or no number.
int storyTime(const char* name, double share = 1.0) {
    Application* app = Application::instance;
    if (!app || !app->getLuaState()) return 0;
    const LuaVar v = app->getGlobal(name);
    if (!v.isNumber()) return 0;
    return int(std::max<int64_t>(LuaSafe::truncateToInt(v.toNumber() * share), 0));
}

// Cancels the animations that act on node, in the application's tree and
// under the level's own root (which runs outside it without a scene).
void removeAnimationsOf(GameNode* node, const std::shared_ptr<ModifierRoot>& root) {
    Application* app = Application::instance;
    if (app && app->getAnimTree()) app->getAnimTree()->removeModifiersOf(node);
    if (root) root->removeModifiersOf(node);
}

// Cancels every running group of that name, in both trees.
void cancelGroups(const utf8string& name, const std::shared_ptr<ModifierRoot>& root) {
    AnimTree::cancelAnimations(name);
    if (!root) return;
    while (ModifierPtr group = root->findGroup(name)) {
        group->setObsolete(true);
        if (!group->isObsolete()) break;
    }
}

// Fades of the bar and, beside it, of the hud (which may be missing) over
// time, under root.
void fadeInterface(const std::shared_ptr<ModifierRoot>& root, Sprite* bar, float barAlpha, Sprite* hud,
                   float hudAlpha, int time) {
    ModifierPtr barFade = root->add(ModifierAlpha::create(bar, barAlpha, time));
    barFade->also(ModifierAlpha::create(hud, hudAlpha, time));
}

// The level node, its animations and the looped sounds, paused or running.
void setPausedState(BaseLevel& level, bool paused) {
    level.setSuspended(paused);
    Application* app = Application::instance;
    if (app && app->getSoundManager()) app->getSoundManager()->setLoopsPaused(paused);
    if (level.getAnimationRoot()) level.getAnimationRoot()->setPaused(paused);
}

}  // namespace

LevelStory::LevelStory(BaseLevel& level) : level_(level), fade_(std::make_shared<ModifierAlpha>(1.0f, 1.0f, 0)) {}

float LevelStory::fadeValue() const {
    const float from = fade_->getStartAlpha();
    float to = fade_->getEndAlpha();
    if (fade_->getOptions() & Relative) to += from;
    return from + (to - from) * fade_->getFraction();
}

void LevelStory::restartFade(float target) {
    const float from = fadeValue();
    const int time = storyTime("storyFadeDuration", std::fabs(double(target) - double(from)));
    if (fade_) fade_->setObsolete(true);
    fade_ = std::make_shared<ModifierAlpha>(from, target, time);
    level_.getAnimationRoot()->add(fade_);
}

void LevelStory::start(bool animated, bool hideGui) {
    const std::shared_ptr<ModifierRoot>& root = level_.getAnimationRoot();
    Sprite* bar = level_.getBar();
    Sprite* hud = level_.getHud();
    if (depth_ <= 0) {
        restartFade(0.0f);
        if (hideGui && bar) {
            removeAnimationsOf(hud, root);
            removeAnimationsOf(bar, root);
            bar->setTag(0);
            fadeInterface(root, bar, level_.getIsGuiAtSide() ? 1.0f : 0.0f, hud, 0.0f,
                          animated ? storyTime("storyBarsDuration") : 0);
        }
    }
    if (depth_ < INT_MAX) ++depth_;
    // Input is disabled now, so this clears the object under the cursor.
    Application* app = Application::instance;
    const PointF cursor = getCursorPosition(app ? app->getWindow().get() : nullptr);
    level_.updateMouseOver(cursor.x, cursor.y);
}

void LevelStory::end(bool animated) {
    const bool wasInStory = depth_ > 0;
    depth_ = std::max(depth_ - 1, 0);
    if (wasInStory && depth_ == 0) leave(animated);
}

void LevelStory::leave(bool animated) {
    // The fade runs again whether or not the interface comes back, so that
    // the next story starts from where this one ends.
    restartFade(1.0f);
    const std::shared_ptr<ModifierRoot>& root = level_.getAnimationRoot();
    if (Sprite* bar = level_.getBar()) {
        Sprite* hud = level_.getHud();
        removeAnimationsOf(hud, root);
        removeAnimationsOf(bar, root);
        if (!level_.hasShiftFinished()) {
            bar->setTag(1);
            fadeInterface(root, bar, 1.0f, hud, 1.0f, animated ? storyTime("storyBarsDuration") : 0);
        }
    }
    hideSkip();
    hideClickToContinue();
    if (Button* menu = level_.getMenuButton()) menu->setEnabled(true);
}

void LevelStory::showSkip() {
    Button* skipButton = level_.getSkipButton();
    if (!skipButton) return;
    const std::shared_ptr<ModifierRoot>& root = level_.getAnimationRoot();
    skipButton->setEnabled(true);
    removeAnimationsOf(skipButton, root);
    root->add(ModifierAlpha::create(skipButton, 0.4f, 300));
    skipButton->setTag(BaseLevel::kSkipShown);
}

void LevelStory::hideSkip() {
    Button* skipButton = level_.getSkipButton();
    if (!skipButton) return;
    const std::shared_ptr<ModifierRoot>& root = level_.getAnimationRoot();
    skipButton->setEnabled(false);
    removeAnimationsOf(skipButton, root);
    ModifierPtr delay = ModifierDelay::create(200);
    delay->atEnd(ModifierAlpha::create(skipButton, 0.0f, 300));
    root->add(delay);
    skipButton->setTag(BaseLevel::kSkipHidden);
}

void LevelStory::skip() {
    if (level_.isSuspended() || !level_.getTaskSystem()) return;
    level_.getTaskSystem()->skipAllAnimations();
}

void LevelStory::showClickToContinue(int delay) {
    Label* label = level_.getClickToContinueLabel();
    if (!label) return;
    const std::shared_ptr<ModifierRoot>& root = level_.getAnimationRoot();
    removeAnimationsOf(label, root);
    cancelGroups(kClickToContinueGroup, root);
    ModifierPtr group = root->addGroup(kClickToContinueGroup);
    ModifierPtr last;
    auto then = [&](const ModifierPtr& step) { last = last ? last->atEnd(step) : group->add(step); };
    if (delay > 300) {
        then(ModifierAlpha::create(label, 0.0f, 300));
        then(ModifierDelay::create(delay - 300));
    }
    then(ModifierAlpha::create(label, 1.0f, 800));
    then(ModifierDelay::create(5000));
    then(ModifierBlink::create(label, 1.0f, 0.5f, 1000, 1000, 0, 200, -1, easeInOut));
}

void LevelStory::hideClickToContinue() {
    Label* label = level_.getClickToContinueLabel();
    if (!label) return;
    const std::shared_ptr<ModifierRoot>& root = level_.getAnimationRoot();
    removeAnimationsOf(label, root);
    cancelGroups(kClickToContinueGroup, root);
    ModifierPtr group = root->addGroup(kClickToContinueGroup);
    group->add(ModifierDelay::create(200))->atEnd(ModifierAlpha::create(label, 0.0f, 300));
}

bool LevelStory::handleTrigger(const utf8string& name) {
    Application* app = Application::instance;
    if (name == "endstory_end") {
        if (app && app->getLuaState()) app->getGlobal("canShowCreditsDialog") = true;
    } else if (name == "finalAnimEnd" || name == "credits") {
        if (app && app->getSceneManager())
            if (Scene* scene = app->getSceneManager()->getCurrentScene()) scene->handleCommand(name, &level_);
    }
    return false;
}

void LevelStory::incPaused() {
    if (pauseCount_ == 0) ::playSound("pause:sound", 1.0f, 0.0f, 1.0f);
    if (pauseCount_ < INT_MAX) ++pauseCount_;
    setPausedState(level_, true);
}

void LevelStory::decPaused() {
    // An unmatched release would leave the count below 0: a later pause
    // would be silent and one holder's release would end another's.
    if (pauseCount_ <= 0) return;
    --pauseCount_;
    setPausedState(level_, pauseCount_ > 0);
    if (pauseCount_ == 0) ::playSound("unpause:sound", 1.0f, 0.0f, 1.0f);
}
