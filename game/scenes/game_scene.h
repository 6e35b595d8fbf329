#pragma once
// GameScene: the scene in which a shift is played, Lua class "GameScene" on
// "SceneEx", created by that name through the game's class registry (the
// scene blueprint "game").
//
// Shown, it becomes the Lua global "scene" and loads the room of the shift
// the player profile has queued: the room script, the room's defaults for
// the queued level type, the level and difficulty scripts, then the level
// (a GameLevel) from the Lua global "levelDesc", placed beneath every other
// component; the profile's record of a shift played before is dropped
// first. "shop_continue" leads the level on from its shop. While the shift
// runs it pauses the level once for the main menu and once for the quit
// question (the shift's length is worked out again when either pause
// ends), and opens the main menu by itself
// when the window loses the focus while the level can be played, or when
// the pause key is pressed while the level's "menu" button is enabled.
// startShift, restartShift and goToMap leave the shift for the next scene.

#include "core/object_model.h"
#include "game/dialogs/shift_scene.h"
#include "game/progress/shift_queue.h"
#include "game/scenes/scene_ex.h"
#include "game/world/level/level_scene.h"
#include "script/object_factory.h"

class GameLevel;
class Player;

class GameScene : public SceneEx, public LevelScene, public iShiftScene {
public:
    static constexpr const char* kMenuDialog = "main_menu";
    static constexpr const char* kQuitDialog = "QUESTION_QUIT";

    GameScene();
    ~GameScene() override;

    // Plays the shift of the episode (clamped to 1..6; outside it the shift
    // becomes 1 or 15); shift -1 is the player's next shift. The profile
    // selects, unlocks and queues the shift, and the scene of its queued
    // level type follows. The level is paused and the scene suspended until
    // the transition hides it.
    void startShift(int episode, int shift) override;
    // The player's current episode and shift again.
    void restartShift() override;
    // Leaves for the episode map, through "toMapTransition" or
    // "defaultTransition".
    void goToMap(bool useMapTransition) override;
    // Runs the room's scripts and builds the level from "levelDesc".
    void loadRoom();
    // The queued shift's room: its section ("<room>") and icons
    // ("<room>_icons"), those of the room it is numbered after ("emergency"
    // for "emergency2"), the shift's own ("game"), the minigames' and the
    // gestures'. Once the shift is shown, a frame loads one of them whose
    // decode has ended (ResourceManager::loadDecodedAheadStep).
    void decodeAhead() override;
    // The scripts of a queued shift as loadRoom runs them: the last level's
    // globals cleared, then the scripts of its room (the one the
    // application's "roomNamesExeptions" names for the episode's shift,
    // where it names one), the level's and the difficulty's. Answers the
    // room played.
    static Kesh::utf8string runShiftScripts(Kesh::LuaState& lua, ShiftQueue queue, int shift);
    // Drops the level (no longer current, obsolete) and takes every dialog
    // away at once (hidden, obsolete, unlisted).
    void releaseLevel();

    GameLevel* getLevel() const { return level_.get(); }
    bool isPausedForMenu() const { return pausedForMenu_; }
    bool isPausedForQuit() const { return pausedForQuit_; }

    void tick(int dt) override;
    void handleCommand(const Kesh::utf8string& command, Kesh::GameNode* sender) override;
    // 514 and a lost focus (518 false) ask for the menu once the level can
    // be played; the pause key (1537) asks for it at once while the
    // "menu" button is enabled.
    void onMessage(const Kesh::Message& message) override;
    // Escape in the shift asks for the menu as its button does (while that
    // is enabled); an open dialog takes the key first.
    bool onKeyDown(Kesh::KeyboardMessageData* key) override;
    // Pauses the level once for the quit question, then asks it.
    bool onQuitRequest() override;

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override;
    void onHide() override;
    void onDeactivated() override;

private:
    void dropLevel();
    void cancelAnimations();
    // Runs the scene's animations once with 0 ms, so that what the room
    // started shows its first state in the first frame drawn.
    void runAnimationsAtOnce();
    void openMenu();
    // The menu asked for, to open at the next tick, while the "menu"
    // button is enabled and no menu is open.
    void requestMenu();
    void pauseLevel(bool& heldFlag);
    void unpauseLevel(bool& heldFlag);

    Kesh::SmartPtr<GameLevel> level_;
    bool menuRequested_ = false;
    bool autoMenuRequested_ = false;
    bool pausedForMenu_ = false;
    bool pausedForQuit_ = false;
};
