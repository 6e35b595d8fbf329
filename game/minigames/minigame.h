#pragma once
// Minigame: Lua class "Minigame" on "DialogEx", created by that name
// through the game's class registry: the dialog that hosts one minigame.
//
// The minigame itself is a node of a Lua class the scripts define (the
// "game"); create builds its description from the scripts' tables and has
// the current scene make the container, whose setup creates and installs
// the game. The container's play (time limit, score, hearts) is not built
// yet: it shows the game and closes as a dialog does. While it is shown it
// counts as open on the level that was current when it showed: the level's
// play layers stand still until its last minigame is hidden, closed or
// gone.
//
// A work station opens the minigame of a treatment step: the minigame
// keeps the station (weakly), takes its first occupant as its patient and
// tells the station when it is shown and when it closes. Its state goes
// from new (0) to playing (1) when shown and to closing (4) when closed;
// the container's play sets finished (3) and the hearts it rewards.
// Registering the class installs create as the work stations' maker of
// their steps' minigames.
//
// Lua: "state" and "heartsToReward" (read and write).

#include "core/object_model.h"
#include "game/dialogs/dialog_ex.h"
#include "game/world/stations/step_dialog.h"
#include "script/object_factory.h"

class BaseLevel;
class Character;
class WorkStation;

namespace Kesh {
class Sprite;
}

class Minigame : public DialogEx, public StepDialog {
public:
    Minigame();
    ~Minigame() override;

    // A container for the minigame `name` in the current scene (a running
    // transition's target), listed there but not shown. The game's
    // description is the container class's "gameDefaults" with the
    // parameters (may be nil) and one of the minigame's "variations" merged
    // in: its tutorial variation while the profile has not finished the
    // tutorial (properties.hasSeenMinigamesTutorial[name]; never for
    // "Boss"; a boolean ALWAYS_MINIGAME_TUTORIAL decides instead), else one
    // chosen by "chance" (randomFromWeightedTable). The container class is
    // the minigame's "containerClass" (default "Minigame"), its setup its
    // class's "containerDefaults". Null, with the reason on the debug
    // output and no dialog left in the scene, when the scripts define no
    // class of that name, there is no current scene, or what the scene
    // makes is no Minigame with a game.
    static Kesh::SmartPtr<Minigame> create(const Kesh::utf8string& name, const Kesh::LuaVar& parameters);

    // The dialog's setup, then the game made from the setup's "gameDesc"
    // (or the sprite that table belongs to) and installed. A container made
    // as another one's game gets no game of its own.
    void setup(const Kesh::LuaVar& table) override;
    // Makes the node the game: drawn before the child "tutorial" (else the
    // container's last child), its "minigame" the container, its "midX"
    // half its width, its "onShow" called. Null leaves no game.
    void installGame(Kesh::Sprite* game);

    Kesh::Sprite* getGame() const { return game_.get(); }
    const Kesh::utf8string& getClassName() const { return className_; }
    // -1 without a tutorial; 1 and above while the tutorial runs.
    int getTutorialState() const { return tutorialState_; }
    void setTutorialState(int state) { tutorialState_ = state; }

    // The states of a minigame; finished or later means the game is over.
    enum State { New = 0, Playing = 1, Finished = 3, ClosingFinished = 4, Closing = 5 };
    int getState() const { return state_; }
    void setState(int state) { state_ = state; }
    bool isFinished() const { return state_ >= Finished; }
    // The hearts the game earned for the patient.
    int heartsToReward() const { return heartsToReward_; }
    void setHeartsToReward(int hearts) { heartsToReward_ = hearts; }
    // The station of the treatment step played; its first occupant becomes
    // the patient.
    void setStation(WorkStation* station);
    WorkStation* getStation() const;
    Character* getPatient() const;

    // The work station's view of the minigame.
    bool isStepPlayOver() const override { return isFinished(); }
    int getStepHearts() const override { return heartsToReward(); }
    void linkStation(WorkStation* station) override { setStation(station); }

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override;
    void onHide() override;
    void onClose() override;

private:
    // No longer open on the level that counted it.
    void leaveLevel();

    Kesh::SmartPtr<Kesh::Sprite> game_;
    Kesh::WeakRef<BaseLevel> countedIn_;
    Kesh::WeakRef<WorkStation> station_;
    Kesh::WeakRef<Character> patient_;
    int state_ = New;
    int heartsToReward_ = 0;
    Kesh::utf8string className_;
    int tutorialState_ = -1;
};
