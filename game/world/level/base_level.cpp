/*
 * Gives the level its role as the current level, its twelve layer slots and its per-frame tick.
 * The constructor makes the level current natively, for the sprites' services and as the Lua
 * global "level", and hangs its animation root under the current scene's root. The destructor
 * gives back held grid cells first and withdraws as current only while it still is. createLayers
 * fills the slots and caches the named layers in fields of their own, which removeLayers clears as
 * well.
 */
#include "game/world/level/base_level.h"

#include "application/player_manager.h"
#include "game/world/characters/path_finder_a_star.h"
#include "game/world/level/area.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/view.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_delay.h"
#include "resources/resource_manager.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "window/game_window.h"

using namespace Kesh;

BaseLevel::BaseLevel() : Sprite(0, 0, nullptr) {
    setLuaClass("BaseLevel");
    Application* app = Application::instance;
    // Without a Lua state, only the native current level is set.
    if (app && app->getLuaState()) app->getGlobal("level").assignObject(this);
    current_ = this;
    LevelServices::setCurrent(this);
    buildImageTables();

    animationRoot_ = ModifierRoot::create("GameLevel Animation Root");
    // Without a current scene that has a modifier root, the animation root is made but left
    // unattached.
    if (app && app->getSceneManager())
        if (Scene* scene = app->getSceneManager()->getCurrentScene())
            if (scene->getModifierRoot()) scene->getModifierRoot()->add(animationRoot_);
}

BaseLevel::~BaseLevel() {
    // The cells the grid's blocked flags hold go back first.
    for (const auto& lock : flagCellLocks_)
        if (lock) lock->releaseCells();
    flagCellLocks_.clear();
    // Sprites released with the fields below must no longer reach this
    // level as the current one.
    if (current_ == this) current_ = nullptr;
    if (LevelServices::current() == this) LevelServices::setCurrent(nullptr);
    if (animationRoot_) animationRoot_->setObsolete(true);
}

LevelLayer* BaseLevel::getLayer(int index) const { return layerAt(index).get(); }

SmartPtr<LevelLayer> BaseLevel::layerAt(int index) const {
    // Negative and too-large indices give an empty reference; an index within range can still be
    // empty when fewer layers were made.
    if (index < 0 || index >= layers_.size()) return SmartPtr<LevelLayer>();
    return layers_[index];
}

void BaseLevel::removeLayers() {
    for (int i = 0; i < layers_.size(); ++i)
        if (layers_[i]) layers_[i]->setObsolete(true);
    layers_.clear();
    // The cached fields hold references of their own; if left set, they would keep the layers
    // alive after removal.
    gameLayer_ = nullptr;
    gridLayer_ = nullptr;
    hudLayer_ = nullptr;
    guiLayer_ = nullptr;
    systemLayer_ = nullptr;
    balloonLayer_ = nullptr;
    topLayer_ = nullptr;
    floaterLayer_ = nullptr;
}

SmartPtr<LevelLayer> BaseLevel::makeLayer(int index) {
    if (index == kFloaterLayer) return SmartPtr<LevelLayer>(new FloaterLayer());
    return SmartPtr<LevelLayer>(new LevelLayer());
}

void BaseLevel::createLayers(int count) {
    layers_.clear();
    // All twelve slots always exist, so layerAt works for any layer number. For example,
    // createLayers(4) fills slots 0 to 3, and the balloon, top and floater fields stay empty.
    for (int i = 0; i < kLayerCount; ++i) layers_.pushBack(SmartPtr<LevelLayer>());
    // A count above twelve is clamped; a count of 0 or below makes no layers.
    if (count > kLayerCount) count = kLayerCount;
    for (int i = 0; i < count; ++i) {
        layers_[i] = makeLayer(i);
        layers_[i]->setTag(i);
        addChild(layers_[i].get());
    }
    gameLayer_ = layerAt(kGameLayer);
    gridLayer_ = layerAt(kGridLayer);
    guiLayer_ = layerAt(kGuiLayer);
    hudLayer_ = layerAt(kHudLayer);
    systemLayer_ = layerAt(kSystemLayer);
    balloonLayer_ = layerAt(kBalloonLayer);
    topLayer_ = layerAt(kTopLayer);
    // This is null unless slot 10 was made, which takes at least eleven layers.
    floaterLayer_ = dynamic_cast<FloaterLayer*>(layerAt(kFloaterLayer).get());
}

void BaseLevel::setLayersVisible(bool visible) {
    if (view_) view_->setNodesVisible(visible);
}

void BaseLevel::onHeroWalked(float distance) {
    if (LevelProfile* profile = LevelProfile::current())
        profile->addHeroWalkDistance(distance);
}

void BaseLevel::tick(int dt) {
    // A suspended task system is skipped altogether, freezing its tasks while the level ticks on.
    if (taskSystem_ && !taskSystem_->isSuspended()) taskSystem_->tick(dt);
    if (highlightPulse_) highlightPulse_->update(dt);
    if (skipButton_) {
        // The tag records the button's state, so showSkip and hideSkip run only on a change, not
        // on every tick.
        if (story_.isActive() && taskSystem_ && taskSystem_->isSkippable()) {
            if (skipButton_->getTag() != kSkipShown) showSkip();
        } else if (skipButton_->getTag() != kSkipHidden) {
            hideSkip();
        }
    }
}

PointF BaseLevel::windowSize() {
    Application* app = Application::instance;
    if (app && app->getWindow()) return PointF(app->getWindow()->getUnitWidth(), app->getWindow()->getUnitHeight());
    return PointF(1024, 768);
}

void BaseLevel::layout() {
    LuaObject::layout();
    if (bar_) bar_->setVisible(!hidesGuiBar());
}

void BaseLevel::setSkipButton(Button* button) { skipButton_ = button; }

void BaseLevel::clearCurrent() {
    // The services are cleared only while they still name the current level.
    if (LevelServices::current() == current_) LevelServices::setCurrent(nullptr);
    current_ = nullptr;
}

void BaseLevel::clearLevelGlobals() {
    Application* app = Application::instance;
    if (!app || !app->getLuaState()) return;
    // The scripts rerun after the clearing, so any that assign these globals on load set them
    // afresh.
    for (const char* name : {"levelDesc", "level", "taskSystem", "hero"}) app->getGlobal(name).setNil();
    app->getLuaState()->rerunScripts();
}

utf8string BaseLevel::getSectionName() { return (*this)["resourceSection"].asString(); }

utf8string BaseLevel::getIconSection() {
    utf8string section = getSectionName();
    return section.empty() ? section : section + "_icons";
}
