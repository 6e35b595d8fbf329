/*
 * Builds and runs one room outside the shifts, including the game's opening. On first activation
 * `loadRoom` runs the queued room's scripts through `SceneEx::runRoomScripts` and builds a
 * `RoamingLevel` from the Lua global "levelDesc". It then starts either the queued story animation
 * or the player's roaming flow. `level_` is the state every later method shares, and each one
 * checks it for null, because a room without a table description leaves it empty. On the intro
 * path the scene adds letterbox bars and hides the level. Later script commands show the level
 * again and add credit labels, which a chain of delay and alpha modifiers under `modifierRoot_`
 * drives; the scripts report video ends through the bound `onVideoEnded`.
 */
#include "game/scenes/roaming_scene.h"

#include <cmath>

#include "core/debug_output.h"
#include "files/archive.h"
#include "game/progress/player.h"
#include "game/world/level/roaming_level.h"
#include "game/world/tasks/task_system.h"
#include "media/video/video.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_delay.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "sprites/label.h"
#include "window/game_window.h"

using Kesh::utf8string;

namespace {

// Name of the sprite that `addCredits` looks for with `findLive`; the credit labels become its
// children, so they move and scale with the video.
const char* const kIntroVideo = "video/intro.ogv";

// The credits laid over the intro video: text, height, font size, and
// when each line shows, for how long, and how long it fades out (ms).
struct CreditLine {
    const char* textId;
    float y, fontSize;
    int shownAt, heldFor, fadeOut;
};
// Lines that share `shownAt` appear together. The first two appear at 500 ms, are held for 2500 ms
// and fade over 1000 ms, so they are gone by 4000 ms. The last three run from 5300 ms to 9300 ms.
const CreditLine kCredits[] = {
    {"TEXT_CORVENPAL", 125, 25, 500, 2500, 1000},  {"TEXT_PRESENTS", 145, 20, 500, 2500, 1000},
    {"TEXT_WRENHOLT_1", 120, 15, 5300, 3000, 1000}, {"TEXT_WRENHOLT_2", 140, 25, 5300, 3000, 1000},
    {"TEXT_WRENHOLT_3", 160, 15, 5300, 3000, 1000},
};

// Returns the window's size in units, or 1024 x 768 when there is no application or window. Only
// `addLetterbox` uses it.
Kesh::PointF screenSize() {
    Kesh::Application* app = Kesh::Application::instance;
    if (app && app->getWindow()) return Kesh::PointF(app->getWindow()->getUnitWidth(), app->getWindow()->getUnitHeight());
    return Kesh::PointF(1024, 768);
}

}  // namespace

RoamingScene::RoamingScene() { setLuaClass("RoamingScene"); }

RoamingScene::~RoamingScene() = default;

void RoamingScene::onFirstActivate() { loadRoom(); }

void RoamingScene::loadRoom() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getLuaState()) return;
    Kesh::LuaState& lua = *app->getLuaState();
    Player* player = getCurrentPlayer();
    // Without a player, the queue and animation are empty. In that case no room scripts run, and
    // the level comes only from a "levelDesc" already set.
    const ShiftQueue queue = player ? player->getShiftQueue() : ShiftQueue();
    const utf8string animation = player ? player->getQueuedAnimation() : utf8string();
    if (!queue.room.empty()) {
        // Old level globals are cleared first, so "levelDesc" and its companions come only from
        // this room's scripts.
        BaseLevel::clearLevelGlobals();
        runRoomScripts(lua, queue);
    }

    const Kesh::LuaVar description = lua.getGlobals()["levelDesc"];
    // Until the profile queues a room (the intro's comes with its animation
    // list), the level is the one the application's scripts describe, as in
    // the shift scene; without one there is nothing to load and the queue
    // is left as it is.
    if (queue.room.empty() && !description.isTable()) return;
    if (description.isTable() && app->getObjectFactory()) {
        if (level_) level_->setObsolete(true);
        level_ = new RoamingLevel();
        // The order matters: setup from the description, then layout, then the Lua "init" method
        // (if one is defined) with the same description.
        level_->setup(description);
        level_->layout();
        level_->luaMember("init").callMethodIfCallable(description);
        // The level is made the first child of the component layer, so every other component stays
        // above it.
        if (Kesh::GameNode* layer = getComponentLayer()) {
            if (Kesh::GameNode* first = layer->getFirstChild())
                Kesh::GameNode::insertBefore(first, level_.get());
            else
                layer->addChild(level_.get());
        }
        level_->setObsolete(false);
    } else {
        Kesh::outputDebugText(describeMissingLevel(description, "RoamingLevel"));
    }
    // With no level (no table, or no object factory), only the roaming flow starts. There is no
    // animation, tick or music.
    if (!level_) {
        if (player) player->roamingStart();
        return;
    }

    // For the opening, the black bars are added and the level stays hidden until the "video_fade"
    // command.
    if (animation == "intro_start") {
        addLetterbox();
        level_->setLayersVisible(false);
    }

    // While the story is skipped the level hides until the skipping ends.
    level_->notifyInitialized();

    // If the animation cannot be created, the room falls back to the ordinary roaming start below,
    // just as when none is queued.
    bool animationStarted = false;
    if (!animation.empty()) {
        if (TaskSystem* tasks = level_->getTaskSystem()) animationStarted = tasks->createAnimation(animation);
    }
    if (!animationStarted) {
        // The HUD is shown only for these two rooms, and only when no story animation took over
        // the screen.
        if ((queue.room == "trophies" || queue.room == "diamond_scene") && level_->getHud())
            level_->getHud()->setVisible(true);
        if (player) player->roamingStart();
    }
    // A zero-length tick before the first frame, followed by starting the music.
    level_->tick(0);
    level_->playMusic();
}

// The base tick runs first; `playMusic` is then asked for on every frame while a level exists.
void RoamingScene::tick(int dt) {
    SceneEx::tick(dt);
    if (level_) level_->playMusic();
}

// The transition is set before the "map" scene is created. If creation fails, the scene stays as
// it is.
void RoamingScene::goToMap() {
    Kesh::SceneManager* scenes = getSceneManager();
    if (!scenes) return;
    scenes->setTransition("defaultTransition");
    if (Kesh::Scene* map = scenes->createScene("map", utf8string()))
        scenes->setNextScene(Kesh::SmartPtr<Kesh::Scene>(map));
}

void RoamingScene::handleCommand(const utf8string& command, Kesh::GameNode* sender) {
    (void)sender;
    if (command == "button_map") {
        goToMap();
    } else if (command == "video_fade") {
        if (level_) level_->setLayersVisible(true);
    } else if (command == "video_add_concept") {
        addCredits();
    }
}

// The top bar is anchored at its bottom edge at y = 200, so it covers everything above that. Its
// copy is anchored at its top edge at height - 200. With the 1024 x 768 fallback, the bottom bar
// starts at 568. At 3000 wide and centred on x = 512, each bar spans -988 to 2012.
void RoamingScene::addLetterbox() {
    const Kesh::PointF screen = screenSize();
    Kesh::SmartPtr<Kesh::Sprite> top(new Kesh::Sprite(0, 0, 3000, 1000));
    top->drawStyle = Kesh::DrawColor;
    top->setColor(Kesh::Color(1, 0, 0, 0));
    top->setAnchorMode(Kesh::AnchorBottom);
    top->setPosition(Kesh::PointF(screen.x / 2, 200));
    // The bottom bar copies the top one's size, draw style and colour; only its anchor and
    // position change.
    Kesh::SmartPtr<Kesh::Sprite> bottom(new Kesh::Sprite(*top));
    bottom->setAnchorMode(Kesh::AnchorTop);
    bottom->setPosition(Kesh::PointF(screen.x / 2, screen.y - 200));
    // Each bar goes in front of the scene's current first child, so the bottom bar ends up first
    // and both lie beneath the rest.
    for (Kesh::Sprite* bar : {top.get(), bottom.get()}) {
        if (Kesh::GameNode* first = getFirstChild())
            Kesh::GameNode::insertBefore(first, bar);
        else
            addChild(bar);
    }
}

void RoamingScene::addCredits() {
    auto* video = findLive<Kesh::Sprite>(this, kIntroVideo);
    Kesh::Application* app = Kesh::Application::instance;
    // Nothing is added without the video node, the application or a modifier root.
    if (!video || !app || !modifierRoot_) return;
    const auto& resources = app->getResourceManager();
    const Kesh::LuaVar setups = app->getLuaState() ? app->getGlobal("setups").toLuaVar() : Kesh::LuaVar();
    // The lines keep their font sizes on the screen, however large the
    // video is shown.
    const float shown = video->scaleY > 0 && std::isfinite(video->scaleY) ? video->scaleY : 1.0f;
    for (const CreditLine& line : kCredits) {
        Kesh::SmartPtr<Kesh::Label> label(
            new Kesh::Label(256, line.y, resources ? resources->getFont("corbel:default") : nullptr, 0, 0));
        label->setAnchorMode(Kesh::AnchorCenter);
        label->setAlpha(0.0f);
        label->setTextId(line.textId);
        // An "outline" table from the Lua global "setups" is cloned for each label rather than
        // shared.
        if (setups.isTable() && setups.get("outline").isTable()) label->setup(setups.get("outline").clone());
        label->setLayerColor(Kesh::Color(1, 0, 0, 0), 2);
        label->setLayerAlpha(1.0f, 2);
        label->setLayerAlpha(0.0f, 1);
        label->setFontSize(line.fontSize);
        label->setScale(1.0f / shown);
        video->addChild(label.get());
        // Each step is added to the previous one, so they run in order: wait `shownAt`, jump to
        // full alpha in 0 ms, hold, then fade. Each line is its own branch of `modifierRoot_`.
        Kesh::ModifierPtr step = modifierRoot_->add(Kesh::ModifierDelay::create(line.shownAt));
        step = step->add(Kesh::ModifierAlpha::create(label.get(), 1.0f, 0));
        step = step->add(Kesh::ModifierDelay::create(line.heldFor));
        step->add(Kesh::ModifierAlpha::create(label.get(), 0.0f, line.fadeOut));
    }
}

// Only a video whose file name contains "falling" is handled; any other ending is ignored. The
// video is removed and the level hidden even when there is no player to move on with.
void RoamingScene::onVideoEnded(Kesh::Video* video) {
    if (!video || !video->getFileName().contains("falling")) return;
    video->setObsolete(true);
    if (level_) level_->setLayersVisible(false);
    Player* player = getCurrentPlayer();
    if (!player) return;
    player->queueAnimation(utf8string(), "intro_enter_hospital");
    Kesh::SceneManager* scenes = getSceneManager();
    if (!scenes) return;
    // The next scene is created by the queued level type's name, with an empty argument.
    if (Kesh::Scene* next = scenes->createScene(player->getShiftQueue().queuedLevelType, utf8string()))
        scenes->setNextScene(Kesh::SmartPtr<Kesh::Scene>(next));
}

// Registers "RoamingScene" under "SceneEx" and exposes only `onVideoEnded` to the scripts.
void RoamingScene::registerLuaClass(Kesh::LuaState* state) {
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<SceneEx>(state, "RoamingScene", "SceneEx");
    Kesh::LuaClassBinder<RoamingScene>(state, cls).method(
        "onVideoEnded", [](RoamingScene* self, Kesh::Video* video) { self->onVideoEnded(video); });
}
