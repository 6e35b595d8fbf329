/*
 * Runs the cover in three phases. onActivated starts fading the transition's own colour to opaque,
 * and the fade's end callback onCovered tears the source down and sets Covered. While covered,
 * tick takes the target's preparation steps and counts down the loading label's delay and show
 * time, then calls reveal. reveal unloads resources, shows the target and fades the cover out, and
 * switchToTarget runs when that fade ends. Every end callback holds only a weak reference, so a
 * transition destroyed mid-fade ends its callbacks without effect.
 */
#include "game/scenes/fade_black_transition.h"

#include "game/scenes/scene_ex.h"

#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "resources/image_resource.h"
#include "resources/mask_resource.h"
#include "resources/resource_manager.h"
#include "resources/sound_resource.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "sprites/label.h"
#include "sprites/modifier_text_dots.h"
#include "window/game_window.h"

namespace Kesh {

namespace {

const char* const kLoadingLabel = "LOADING_LABEL";
const char* const kLoadingSprite = "LOADING_SPRITE";
// The loading label fades in over this many milliseconds.
constexpr int kLabelFadeIn = 300;

SceneManager* appSceneManager() {
    Application* app = Application::instance;
    return app ? app->getSceneManager().get() : nullptr;
}

}  // namespace

// The transition is drawn as a colour sized to the window's units, starting fully transparent
// black; the fades then change only its alpha.
FadeBlackTransition::FadeBlackTransition() : SceneTransition(appSceneManager()) {
    setLuaClass("FadeBlackTransition");
    Application* app = Application::instance;
    if (app && app->getWindow()) {
        setAutoSize(false);
        resize(app->getWindow()->getUnitWidth(), app->getWindow()->getUnitHeight());
    }
    drawStyle = DrawColor;
    setColor(Color(0, 0, 0, 0));
}

void FadeBlackTransition::setup(const LuaVar& table) {
    SceneTransition::setup(table);
    table.getInt("time", time_);
    table.getInt("showDelay", showDelay_);
    table.getInt("showTime", showTime_);
}

void FadeBlackTransition::fade(GameNode* node, float alpha, int ms, std::function<void()> done) {
    // Each fade gets a new animation of its own, so the cover, label and sprite fades run side by
    // side.
    ModifierPtr step = ModifierAlpha::create(node, alpha, ms)->withCurve(easeInOut);
    newAnimation(utf8string())->add(step);
    if (done) step->atEnd(ModifierFunction::createDetached(std::move(done)));
}

Sprite* FadeBlackTransition::loadingSprite() const { return getChild<Sprite>(kLoadingSprite); }

void FadeBlackTransition::onActivated() {
    // The target's pictures are decoded on the worker while the cover fades in.
    if (auto* target = dynamic_cast<SceneEx*>(getTarget().get())) target->decodeAhead();
    WeakRef<FadeBlackTransition> self(this);
    fade(this, 1.0f, time_, [self] {
        if (SmartPtr<FadeBlackTransition> transition = self.lock()) transition->onCovered();
    });
    if (SmartPtr<Scene> source = getSource()) source->setVisible(true);
    Label* label = getChild<Label>(kLoadingLabel);
    loadingLabel_ = label;
    if (label) {
        newAnimation(utf8string())->add(ModifierTextDots::create(label, label->getText()));
        // With a delay the label starts invisible and tick fades it in; with no delay it shows at
        // once.
        if (showDelay_ > 0) label->setAlpha(0.0f);
        attachChild(this, label);
    }
    if (Sprite* sprite = loadingSprite()) {
        sprite->setAlpha(0.0f);
        fade(sprite, 1.0f, time_);
        attachChild(this, sprite);
    }
}

void FadeBlackTransition::tick(int dt) {
    if (phase_ == Covering) {
        if (SmartPtr<Scene> source = getSource()) source->setVisible(true);
        return;
    }
    if (phase_ != Covered) return;
    // The target readies itself a step a frame behind the cover, so that
    // its show does less in the frame of the reveal.
    if (SmartPtr<Scene> target = getTarget(); target && !targetReady_) {
        auto* scene = dynamic_cast<SceneEx*>(target.get());
        // prepareStep returning true means there is more to do. A target that is not a SceneEx
        // counts as ready at once.
        targetReady_ = !scene || !scene->prepareStep();
    }
    SmartPtr<Label> label = loadingLabel_.lock();
    if (label) {
        // Only a time still to run counts down, so that no value a script
        // gives can run past the end of the integers.
        if (showDelay_ > 0) {
            // For example, showDelay 1000 with dt 16 reaches 0 or below after 63 ticks. The label
            // then fades in over 300 ms, and only after that does showTime count down.
            showDelay_ -= dt;
            if (showDelay_ <= 0) {
                label->setAlpha(0.0f);
                fade(label.get(), 1.0f, kLabelFadeIn);
            }
        } else if (showTime_ > 0) {
            showTime_ -= dt;
        }
    }
    // Without a label the reveal comes on the first covered tick. Setting Revealing first makes
    // later ticks return early, so reveal runs only once.
    if (!label || (showDelay_ <= 0 && showTime_ <= 0)) {
        phase_ = Revealing;
        reveal();
    }
}

void FadeBlackTransition::onCovered() {
    if (SmartPtr<Scene> source = getSource()) {
        releaseChildren(source.get());
        source->setImage(nullptr);
    }
    // The source may be gone after its children: look again.
    if (SmartPtr<Scene> source = getSource()) source->hide();
    phase_ = Covered;
}

template <typename Kind>
void FadeBlackTransition::unloadAll() {
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    if (!resources) return;
    for (const auto& entry : resources->getSections()) {
        if (!entry.second) continue;
        for (const auto& resource : entry.second->getResources())
            if (resource && resource->isLoaded() && dynamic_cast<Kind*>(resource.get())) resource->unload();
    }
}

void FadeBlackTransition::reveal() {
    // Unloading happens while the cover is still opaque, before the target's show loads what it
    // needs.
    if (unload_) {
        unloadAll<ImageResource>();
        unloadAll<MaskResource>();
        unloadAll<StreamingAudioResource>();
    }
    SmartPtr<Scene> target = getTarget();
    if (target) target->show();
    WeakRef<FadeBlackTransition> self(this);
    fade(this, 0.0f, time_, [self] {
        if (SmartPtr<FadeBlackTransition> transition = self.lock()) transition->switchToTarget();
    });
    if (SmartPtr<Scene> source = getSource()) source->setVisible(false);
    if (target) target->setVisible(true);
    if (SmartPtr<Label> label = loadingLabel_.lock()) fade(label.get(), 0.0f, time_);
    // The sprite goes faster than the cover: with time 1000 it fades out over 250 ms.
    if (Sprite* sprite = loadingSprite()) fade(sprite, 0.0f, time_ / 4);
}

void FadeBlackTransition::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<SceneTransition>(state, "FadeBlackTransition", "SceneTransition");
}

}  // namespace Kesh
