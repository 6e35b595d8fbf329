/*
 * Hosts one playable level. onShow runs the queued shift's room scripts, builds a GameLevel from
 * the Lua global "levelDesc" and puts it first in the component layer. tick then handles pauses,
 * the menu and music. Each of pausedForMenu_ and pausedForQuit_ holds at most one pause on the
 * level, so the menu and quit pauses can overlap without counting twice. startShift, restartShift
 * and goToMap pause the level and hand the scene manager a next scene with a named transition. The
 * level is dropped on hide and on destruction, and stops being BaseLevel's current level if it
 * was.
 */
#include "game/scenes/game_scene.h"

#include <cctype>
#include <string>
#include <vector>

#include "application/player_manager.h"
#include "core/debug_output.h"
#include "files/archive.h"
#include "game/dialogs/menu_dialog.h"
#include "game/progress/player.h"
#include "game/sprites/app_services.h"
#include "game/world/level/game_level.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "widgets/button.h"
#include "window/game_window.h"
#include "window/input_messages.h"

using Kesh::utf8string;

namespace {

// Null when there is no player manager or the current player is not a Player.
Player* currentPlayer() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getPlayerManager()) return nullptr;
    return dynamic_cast<Player*>(app->getPlayerManager()->current.get());
}

// The shift in the room it is played in: a shift the application's
// "roomNamesExeptions" names is played in the room named there.
ShiftQueue inItsRoom(ShiftQueue queue, int shift) {
    // An empty exception keeps the queue's own room.
    if (utf8string room = Player::getRoomNameException(queue.episodeId, shift); !room.empty()) queue.room = room;
    return queue;
}

// The player's queued shift, in the room it is played in.
ShiftQueue queuedShift(Player& player) { return inItsRoom(player.getShiftQueue(), player.shift()); }

}  // namespace

GameScene::GameScene() { setLuaClass("GameScene"); }

// The dialogs go with the scene; only the level is let go here.
GameScene::~GameScene() { dropLevel(); }

// --- pauses -------------------------------------------------------------------

void GameScene::pauseLevel(bool& heldFlag) {
    // A flag already held does nothing, so repeated calls add no second pause; without a level no
    // pause is taken.
    if (heldFlag || !level_) return;
    heldFlag = true;
    level_->incPaused();
}

void GameScene::unpauseLevel(bool& heldFlag) {
    // The flag is cleared even when there is no level, so a later level never receives a decPaused
    // it had no matching incPaused for.
    if (!heldFlag) return;
    heldFlag = false;
    if (!level_) return;
    level_->computeLevelDuration();
    level_->decPaused();
}

// --- the visit ------------------------------------------------------------------

void GameScene::cancelAnimations() {
    // Works on a local copy of the list, marking each top-level animation obsolete and cancelling
    // all below it.
    if (!modifierRoot_) return;
    const Kesh::ModifierList children = modifierRoot_->getChildren();
    for (int i = 0; i < children.size(); ++i) {
        if (!children[i]) continue;
        children[i]->setObsolete(true);
        children[i]->cancelDescendants();
    }
}

void GameScene::runAnimationsAtOnce() {
    if (!modifierRoot_) return;
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::AnimTree* tree = app ? app->getAnimTree().get() : nullptr;
    // A pass of its own, as the frame's pass over the tree would be.
    const int pass = tree ? ++tree->passCounter : 1;
    modifierRoot_->update(0);
    modifierRoot_->tickChildren(0, pass);
}

void GameScene::onShow() {
    cancelAnimations();
    SceneEx::onShow();
    Kesh::Application* app = Kesh::Application::instance;
    // "scene" is set before the room scripts run, so they can reach this scene.
    if (app && app->getLuaState()) app->getGlobal("scene").assignObject(this);
    if (Player* player = currentPlayer()) player->setLastShiftResult(nullptr);
    loadRoom();
    if (level_) {
        // One zero tick before music and the instant animation pass, so the level's first state is
        // in place for the first frame.
        level_->tick(0);
        level_->playMusic();
    }
    runAnimationsAtOnce();
}

utf8string GameScene::runShiftScripts(Kesh::LuaState& lua, ShiftQueue queue, int shift) {
    GameLevel::clearLevelGlobals();
    queue = inItsRoom(queue, shift);
    // The level globals are cleared first, so the room scripts start from none.
    runRoomScripts(lua, queue);
    return queue.room;
}

void GameScene::loadRoom() {
    releaseLevel();
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getLuaState()) return;
    app->addListener(this);
    Kesh::LuaState& lua = *app->getLuaState();

    Player* player = currentPlayer();
    // A queue counts only when its levelScript is set. Without one no script runs, and "levelDesc"
    // is used as earlier scripts left it.
    const bool queued = player && !player->getShiftQueue().levelScript.empty();
    if (queued) runShiftScripts(lua, player->getShiftQueue(), player->shift());

    const Kesh::LuaVar description = lua.getGlobals()["levelDesc"];
    if (description.isTable() && app->getObjectFactory())
        level_ = app->getObjectFactory()->createFromTable<GameLevel>(description);
    if (!level_) {
        // Without a queued level nothing was run: a "levelDesc" left unset
        // is no mistake of the room's.
        if (queued || !description.isNil()) Kesh::outputDebugText(describeMissingLevel(description, "GameLevel"));
        return;
    }
    Kesh::GameNode* layer = getComponentLayer();
    if (!layer) {
        // Without a layer the level and all dialogs go again.
        releaseLevel();
        return;
    }
    // insertBefore takes the tree's reference itself (a detach first would
    // take a second one, and the level would outlive its scene).
    if (Kesh::GameNode* first = layer->getFirstChild(); first && first != level_.get()) {
        Kesh::GameNode::insertBefore(first, level_.get());
    } else if (!first) {
        layer->addChild(level_.get());
    }
    // Undoes the obsolete mark that dropLevel puts on a level.
    level_->setObsolete(false);
}

void GameScene::decodeAhead() {
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    Player* player = currentPlayer();
    if (!resources || !player || player->getShiftQueue().levelScript.empty()) return;
    // Room "emergency2" gives the sections emergency2, emergency2_icons, emergency,
    // emergency_icons, game, minigames and gestures. For "lobby" the base name equals the room, so
    // it is not added twice; an all-digit room gives an empty base, which is skipped.
    const utf8string room = queuedShift(*player).room;
    // A numbered room ("emergency2") is furnished from its first one's
    // section too.
    std::string first = room.bytes();
    while (!first.empty() && std::isdigit(static_cast<unsigned char>(first.back()))) first.pop_back();
    std::vector<utf8string> sections = {room, room + "_icons"};
    if (!first.empty() && first != room.bytes()) sections.insert(sections.end(), {utf8string(first), utf8string(first) + "_icons"});
    for (const char* shared : {"game", "minigames", "gestures"}) sections.push_back(utf8string(shared));
    for (const utf8string& section : sections) resources->decodeAhead(section);
}

void GameScene::dropLevel() {
    if (!level_) return;
    // Cleared before the level is let go, so BaseLevel is not left pointing at it.
    if (BaseLevel::getCurrent() == level_.get()) BaseLevel::clearCurrent();
    level_->setObsolete(true);
    level_ = nullptr;
}

void GameScene::releaseLevel() {
    dropLevel();
    // Every dialog goes at once, without a closing of its own.
    removeAllDialogs();
}

void GameScene::onDeactivated() {
    SceneEx::onDeactivated();
    cancelAnimations();
}

void GameScene::onHide() {
    // The level goes before the base scene hides.
    releaseLevel();
    SceneEx::onHide();
}

// --- play -------------------------------------------------------------------------

void GameScene::tick(int dt) {
    SceneEx::tick(dt);
    if (!level_) return;
    // A picture decoded ahead a frame (a minigame's, a patient's) goes into
    // its texture before its first use.
    if (Kesh::ResourceManager* resources = resourceManager()) resources->loadDecodedAheadStep();
    // The quit pause lasts exactly as long as the quit dialog is open.
    if (pausedForQuit_ && !findDialog(kQuitDialog)) unpauseLevel(pausedForQuit_);
    if (!findDialog(kMenuDialog)) {
        Kesh::Application* app = Kesh::Application::instance;
        const Kesh::GameWindow* window = app ? app->getWindow().get() : nullptr;
        // An active window, or none at all, lifts the menu pause; an inactive one asks for the
        // menu. That automatic request opens the menu only while the level canPlay, whereas an
        // explicit request opens it regardless; both are cleared once it opens.
        if (!window || window->isActive()) {
            autoMenuRequested_ = false;
            unpauseLevel(pausedForMenu_);
        } else {
            autoMenuRequested_ = true;
        }
        if (menuRequested_ || (autoMenuRequested_ && level_->canPlay())) {
            openMenu();
            menuRequested_ = false;
            autoMenuRequested_ = false;
        }
    }
    // Only a change of the level's music name or mood starts anything.
    if (level_) level_->playMusic();
}

void GameScene::openMenu() {
    // The pause comes first. If no menu dialog results, a later tick with the window active lifts
    // it again.
    pauseLevel(pausedForMenu_);
    Kesh::Dialog* menu = createDialogByName(kMenuDialog);
    if (auto* buttons = dynamic_cast<MenuDialog*>(menu)) buttons->addGameButtons();
    if (menu) addDialog(Kesh::SmartPtr<Kesh::Dialog>(menu));
}

void GameScene::handleCommand(const utf8string& command, Kesh::GameNode* sender) {
    (void)sender;
    // "menu" only sets the flag; the next tick opens the menu.
    if (command == "menu") {
        menuRequested_ = true;
    } else if (command == "shop_continue") {
        if (level_) level_->continueAfterShop();
    } else if (command == "finalAnimEnd") {
        Kesh::SceneManager* scenes = getSceneManager();
        if (!scenes) return;
        scenes->setTransition("defaultTransition");
        if (Kesh::Scene* splash = scenes->createScene("splash", utf8string()))
            scenes->setNextScene(Kesh::SmartPtr<Kesh::Scene>(splash));
    } else if (command == "credits") {
        Kesh::Dialog* credits = createDialogByName("credits");
        if (!credits) return;
        // The credits dialog's Lua method runs only when it is callable, before the dialog is
        // added.
        credits->luaMember("makeFinaleCreditsDialog").callMethodIfCallable();
        addDialog(Kesh::SmartPtr<Kesh::Dialog>(credits));
    }
}

void GameScene::onMessage(const Kesh::Message& message) {
    switch (message.getId()) {
        case Kesh::MessageId::FullScreenChanged:
            // A change of full screen, or the window losing activity, asks for the menu.
            autoMenuRequested_ = true;
            break;
        case Kesh::MessageId::ActiveChanged: {
            auto active = message.getData<bool>();
            if (active && !active->getValue()) autoMenuRequested_ = true;
            break;
        }
        case Kesh::MessageId::MenuShortcut:
            requestMenu();
            break;
        default:
            break;
    }
}

void GameScene::requestMenu() {
    // A request of its own, so that the tick's look at the window does not
    // clear it before it is read.
    auto* button = getChild<Kesh::Button>("menu");
    // Only a present, enabled "menu" button can request the menu, and only while no menu is open.
    if (button && button->isEnabled() && !findDialog(kMenuDialog)) menuRequested_ = true;
}

bool GameScene::onKeyDown(Kesh::KeyboardMessageData* key) {
    // Only Escape is taken here; every other key, or none, goes to the base scene.
    if (!key || key->keyCode != Kesh::KeyCode::Escape) return SceneEx::onKeyDown(key);
    requestMenu();
    return true;
}

bool GameScene::onQuitRequest() {
    // The level pauses before the base asks about quitting; tick lifts the pause once the quit
    // dialog is gone.
    pauseLevel(pausedForQuit_);
    return SceneEx::onQuitRequest();
}

// --- leaving the shift ----------------------------------------------------------

void GameScene::startShift(int episode, int shift) {
    // The level is paused and suspended while the transition runs. Without a player the next scene
    // is "game".
    if (level_) level_->incPaused();
    Player* player = currentPlayer();
    utf8string levelType = "game";
    if (player) {
        player->setEpisodeAndShiftId(episode, shift, true);
        levelType = player->getShiftQueue().queuedLevelType;
    }
    Kesh::Application* app = Kesh::Application::instance;
    // The new shift is saved before the scene is left.
    if (app && app->getPlayerManager()) app->getPlayerManager()->save();
    removeAllDialogs();
    setSuspended(true);
    if (level_) level_->setSuspended(true);
    if (AppServices* game = AppServices::current()) game->setSkipping(false);
    Kesh::SceneManager* scenes = getSceneManager();
    if (!scenes) return;
    scenes->setTransition("ingameTransition");
    if (Kesh::Scene* next = scenes->createScene(levelType, utf8string()))
        scenes->setNextScene(Kesh::SmartPtr<Kesh::Scene>(next));
}

void GameScene::restartShift() {
    Player* player = currentPlayer();
    if (!player) return;
    const ShiftQueue& queue = player->getShiftQueue();
    // The shift is run again through the queue's resolved shift.
    startShift(queue.episodeId, queue.resolvedShift(queue.shiftId));
}

void GameScene::goToMap(bool useMapTransition) {
    if (level_) level_->incPaused();
    Kesh::SceneManager* scenes = getSceneManager();
    if (!scenes) return;
    Kesh::Scene* map = scenes->createScene("map", utf8string());
    // The map uses "toMapTransition" when asked and "defaultTransition" otherwise.
    scenes->setTransition(useMapTransition ? "toMapTransition" : "defaultTransition");
    if (map) scenes->setNextScene(Kesh::SmartPtr<Kesh::Scene>(map));
}

void GameScene::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SceneEx>(state, "GameScene", "SceneEx");
}
