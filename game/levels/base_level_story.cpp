// Story mode: the nested scripted scenes during which the player cannot act,
// the interface fades and the skip button and the click-to-continue label
// may show; and the triggers that scripted animations send the level.

#include <algorithm>
#include <climits>
#include <cmath>

#include "levels/base_level.h"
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

}  // namespace

void BaseLevel::restartStoryFade(float target) {
    const float from = BaseLevel::storyFadeValue();
    const int time = storyTime("storyFadeDuration", std::fabs(double(target) - double(from)));
    if (storyFade_) storyFade_->setObsolete(true);
    storyFade_ = std::make_shared<ModifierAlpha>(from, target, time);
    animationRoot_->add(storyFade_);
}

void BaseLevel::startStory(bool animated, bool hideGui) {
    if (storyDepth_ <= 0) {
        restartStoryFade(0.0f);
        if (hideGui && bar_) {
            removeAnimationsOf(hud_.get(), animationRoot_);
            removeAnimationsOf(bar_.get(), animationRoot_);
            bar_->setTag(0);
            fadeInterface(animationRoot_, bar_.get(), isGuiAtSide_ ? 1.0f : 0.0f, hud_.get(), 0.0f,
                          animated ? storyTime("storyBarsDuration") : 0);
        }
    }
    if (storyDepth_ < INT_MAX) ++storyDepth_;
    // Input is disabled now, so this clears the object under the cursor.
    Application* app = Application::instance;
    const PointF cursor = getCursorPosition(app ? app->getWindow().get() : nullptr);
    updateMouseOver(cursor.x, cursor.y);
}

void BaseLevel::endStory(bool animated) {
    const bool wasInStory = storyDepth_ > 0;
    storyDepth_ = std::max(storyDepth_ - 1, 0);
    if (wasInStory && storyDepth_ == 0) leaveStoryMode(animated);
}

void BaseLevel::leaveStoryMode(bool animated) {
    // The fade runs again whether or not the interface comes back, so that
    // the next story starts from where this one ends.
    restartStoryFade(1.0f);
    if (bar_) {
        removeAnimationsOf(hud_.get(), animationRoot_);
        removeAnimationsOf(bar_.get(), animationRoot_);
        if (!hasShiftFinished()) {
            bar_->setTag(1);
            fadeInterface(animationRoot_, bar_.get(), 1.0f, hud_.get(), 1.0f,
                          animated ? storyTime("storyBarsDuration") : 0);
        }
    }
    hideSkip();
    hideClickToContinue();
    if (menuButton_) menuButton_->setEnabled(true);
}

void BaseLevel::showSkip() {
    if (!skipButton_) return;
    skipButton_->setEnabled(true);
    removeAnimationsOf(skipButton_.get(), animationRoot_);
    animationRoot_->add(ModifierAlpha::create(skipButton_.get(), 0.4f, 300));
    skipButton_->setTag(kSkipShown);
}

void BaseLevel::hideSkip() {
    if (!skipButton_) return;
    skipButton_->setEnabled(false);
    removeAnimationsOf(skipButton_.get(), animationRoot_);
    ModifierPtr delay = ModifierDelay::create(200);
    delay->atEnd(ModifierAlpha::create(skipButton_.get(), 0.0f, 300));
    animationRoot_->add(delay);
    skipButton_->setTag(kSkipHidden);
}

void BaseLevel::showClickToContinue(int delay) {
    Label* label = clickToContinueLabel_.get();
    if (!label) return;
    removeAnimationsOf(label, animationRoot_);
    cancelGroups(kClickToContinueGroup, animationRoot_);
    ModifierPtr group = animationRoot_->addGroup(kClickToContinueGroup);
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

void BaseLevel::hideClickToContinue() {
    Label* label = clickToContinueLabel_.get();
    if (!label) return;
    removeAnimationsOf(label, animationRoot_);
    cancelGroups(kClickToContinueGroup, animationRoot_);
    ModifierPtr group = animationRoot_->addGroup(kClickToContinueGroup);
    group->add(ModifierDelay::create(200))->atEnd(ModifierAlpha::create(label, 0.0f, 300));
}

bool BaseLevel::handleTrigger(const utf8string& name, const LuaVar& params) {
    (void)params;
    Application* app = Application::instance;
    if (name == "endstory_end") {
        if (app && app->getLuaState()) app->getGlobal("canShowCreditsDialog") = true;
    } else if (name == "finalAnimEnd" || name == "credits") {
        if (app && app->getSceneManager())
            if (Scene* scene = app->getSceneManager()->getCurrentScene()) scene->handleCommand(name, this);
    }
    return false;
}
