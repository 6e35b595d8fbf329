#pragma once
// Minigame: Lua class "Minigame" on "DialogEx", created by that name
// through the game's class registry: the dialog that hosts one minigame.
//
// The minigame itself is a node of a Lua class the scripts define (the
// "game"); create builds its description from the scripts' tables and has
// the current scene make the container, whose setup creates and installs
// the game. The container owns what lies around the game: the time limit
// and its bar with one heart marker per heart threshold, the score and the
// goal, won or lost, the close delay, the fade-out and the hearts that fly
// to the patient afterwards.
//
// Its life: Waiting (0, the game installed) -> shown: the shift clock
// stops, the level's play stands still, the container scales in from the
// patient's head (400 ms) -> Playing (1, the game's "onStart") -> the
// game reaches its goal, gives up, or the time runs out -> Finished (3,
// the game's "onFinish", the success or failure sound, the close delay)
// -> Ending (4) -> once no button is held, no tutorial runs and the end is
// allowed: Ended (5), it fades out over 300 ms and closes -> the earned
// hearts fly to the patient, the challenge hears of the result -> it is
// hidden and the level's play goes on once no other minigame holds it.
//
// The hearts: the game's "hearts" lists the times (ms, longest first)
// within which each heart is kept; the first is the time limit. The game
// earns the hearts whose time is not used up, none once it is lost. A game
// without a time limit ("timed" false on the container, or no threshold
// above 0) has no bar, never runs out of time and counts as won.
//
// A work station opens the minigame of a treatment step: the minigame
// keeps the station (weakly), takes its first occupant as its patient and
// tells the station when it is shown and when it closes; the station sees
// it as the step's dialog (over once finished, with heartsToReward).
// Registering the class installs create as the work stations' maker of
// their steps' minigames.
//
// Around the game: a tutorial runs while tutorialState is above 0 (1 from
// create on a first play, further states set by the game's script): the
// clock stands, penalties are ignored and the container does not end;
// onTutorialFinished remembers it in the profile and plays. The resident
// (the child Object "resident") explains the game in messages that its
// script shows; presses, moves and releases reach the game as touches
// ("onTouchBegin", "onTouchMove", "onTouchEnd" with the point in the
// game's space) while it plays; the patient card shows a picture of the
// patient, the name, the age and the hearts.

#include <cstdint>

#include "geometry/point.h"

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "game/dialogs/dialog_ex.h"
#include "game/sprites/timer.h"
#include "game/world/stations/step_dialog.h"
#include "script/object_factory.h"

class BaseLevel;
class Character;
class HealthSprite;
class Object;
class Patient;
class TreatmentStep;
class WorkStation;

namespace Kesh {
class Button;
class Sprite;
}

class Minigame : public DialogEx, public StepDialog {
public:
    Minigame();
    ~Minigame() override;

    // A container for the minigame `name` in the current scene (a running
    // transition's target), listed there but not shown. The game's
    // description is a copy of the container class's "gameDefaults" with the
    // parameters (may be nil) and one of the minigame's "variations" merged
    // in: its tutorial variation while the profile has not finished the
    // tutorial (properties.hasSeenMinigamesTutorial[name]; never for
    // "Boss"; a boolean ALWAYS_MINIGAME_TUTORIAL decides instead), else one
    // chosen by "chance" (randomFromWeightedTable). The container class is
    // the minigame's "containerClass" (default "Minigame"), its setup a copy
    // of its class's "containerDefaults" with the parameters merged in.
    // The class's tables themselves stay as they are, so that one call's
    // parameters and variation reach no later game. Null, with the reason on
    // the debug output and no dialog left in the scene, when the scripts
    // define no class of that name, there is no current scene, or what the
    // scene makes is no Minigame with a game.
    static Kesh::SmartPtr<Minigame> create(const Kesh::utf8string& name, const Kesh::LuaVar& parameters);

    // The dialog's setup: "timed" (a boolean), the children "back",
    // "timebar" and "timebar_fill", then the game made from the setup's
    // "gameDesc" (or the sprite that table belongs to) and installed. A
    // container made as another one's game gets no game of its own.
    void setup(const Kesh::LuaVar& table) override;
    // Makes the node the game (null leaves none): score 0, goal 1, the clock
    // at 0, Waiting; drawn before the child "tutorial" (else the
    // container's last child), its "minigame" the container, its "midX" half
    // its width. The time limit and the markers come from its "hearts" (cut
    // to the level's "maxMinigameHearts" and to 10 at most, named once,
    // each time scaled by the level's "minigameTimeMultiplier" and the
    // difficulty's "minigameHeartTimeMul"),
    // the buttons below the container without an "onClick" send their names
    // to the game as commands, its "onShow" is called and the label "goal"
    // shows goalText. A goal reached already finishes the game. Heart times
    // of which none is above 0 are named once; such a game closes as lost
    // as it starts.
    void installGame(Kesh::Sprite* game);
    // The sprite whose Lua table the value is, else an object made from the
    // value as a setup table (kept when it is a sprite), installed.
    void setGame(const Kesh::LuaVar& value);
    // The script's "layout", the dialog's layout, then scaled to fit the
    // window's height less 20 units (never above 1); the container's and
    // the game's "onLayout".
    void layout() override;
    void tick(int dt) override;

    // --- touches ---------------------------------------------------------------
    // A left press is held until it comes up again (the container does not
    // end while it is held); the press notes in the script field "mdwrob"
    // whether its release may close a resident message with an OK button
    // ("clickAnywhereToCloseOk"). Press, move and release reach the game's
    // "onTouchBegin", "onTouchMove" and "onTouchEnd" (self, x, y in the
    // game's space, the message's origin) while it plays, unless a tutorial
    // state listed in its "inputBlockingTutorialStates" runs. After the
    // release the resident's OK button fires when the press allowed it, or
    // the release is inside the resident or the message. None of them
    // handles the message: it goes on to the buttons and the game.
    bool onMouseLeftDown(Kesh::MouseMessageData* mouse) override;
    bool onMouseMove(Kesh::MouseMessageData* mouse) override;
    bool onMouseLeftUp(Kesh::MouseMessageData* mouse) override;
    // Whether touches reach the game now.
    bool touchesReachGame() const;

    // --- the play ---------------------------------------------------------------
    // The states of a minigame; finished or later means the game is over.
    enum State { Waiting = 0, Playing = 1, Finished = 3, Ending = 4, Ended = 5 };
    int getState() const { return state_; }
    bool isFinished() const { return state_ >= Finished; }

    // The score grows; reaching the goal finishes the game.
    void incMinigameScore(float value);
    // The goal is added to the score, and the game finishes when that
    // reaches it.
    void gameWon();
    // Ends the game where it stands: won only with the goal reached in time.
    void gameOver();
    // Milliseconds added to the time used (not while a tutorial runs nor
    // once the game is finished); beyond the int range it saturates, NaN
    // adds nothing.
    void addPenalty(double ms);
    // Fixes the result once: the game's "onFinish", Finished, the close
    // delay ("closeDelayWon" or "closeDelayLost" of the game) and, for a
    // timed game, the success or failure sound. Nothing once finished.
    void finish();
    // The hearts the game earns: those of the thresholds whose time is not
    // used up (the time limit's included), 0 once finished and lost.
    int heartsToReward() const;
    // The time used (with the penalties, at most the limit) over the limit;
    // 0 without a limit.
    float timerProgress() const;
    // Whether the game counts as won now: untimed, or the goal reached with
    // time left.
    bool isWon() const;
    // Fades the container out over 300 ms (in the level's animations, else
    // in a new scene animation), then closes it.
    void endMinigame();
    // "MINIGAME_" and the game's "headerId" (else its class name) in upper
    // case, with the goal in place of its number; empty without a header.
    Kesh::utf8string goalText() const;

    float getScore() const { return score_; }
    float getGoal() const { return goal_; }
    void setGoal(float goal) { goal_ = goal; }
    // Timed by the setup ("timed", default true) and given a time limit
    // above 0 by the game's "hearts".
    bool isTimed() const { return timed_ && timer_.getDuration() > 0; }
    int getTimeLimit() const { return timer_.getDuration(); }
    int getTimeUsed() const;
    int getCloseDelay() const { return closeDelay_; }
    bool getAllowMinigameEnd() const { return allowMinigameEnd_; }
    void setAllowMinigameEnd(bool allow) { allowMinigameEnd_ = allow; }
    bool isPressed() const { return pressed_; }
    const Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>>& getHeartSprites() const { return heartSprites_; }
    Kesh::Sprite* getHeart(int index) const;
    Kesh::Sprite* getTimebar() const { return timebar_.get(); }
    Kesh::Sprite* getTimebarFill() const { return timebarFill_.get(); }

    Kesh::Sprite* getGame() const { return game_.get(); }
    const Kesh::utf8string& getClassName() const { return className_; }
    const Kesh::utf8string& getHeaderId() const { return headerId_; }
    // -1 without a tutorial; 1 and above while the tutorial runs.
    int getTutorialState() const { return tutorialState_; }
    void setTutorialState(int state) { tutorialState_ = state; }

    // Whether a tutorial runs (tutorialState above 0).
    bool isTutorialActive() const { return tutorialState_ > 0; }
    // The tutorial is over: remembered as seen under the game's class name
    // in the current profile (saved; no profile, nothing remembered),
    // tutorialState 0, and a game not yet finished plays.
    void onTutorialFinished();
    // "tutorial_ok": input off, "gui" shown but suspended, "tutorial_bg"
    // and "tutorial_ok" fade out over 300 ms, then "tutorial" is hidden,
    // "gui" runs again and the game plays. Other commands do nothing.
    void handleCommand(const Kesh::utf8string& command, Kesh::GameNode* sender) override;
    // A game not yet finished plays, with input on.
    void startPlaying();

    // --- the resident -------------------------------------------------------------
    // Once, from the setup: the child Object "resident", unless the script
    // says "noResident" (the node then goes and there is no resident). Its
    // images are named by "residentId", else the level's resident's base,
    // else "ruth". With "emotionalResident" it stands in the circle
    // "tutorial_circle:minigames" (clipped at its bottom, the overlay in
    // front of it), otherwise it shows "tutorial_<id>:minigames". Hidden
    // until a message shows it.
    void setupResident();
    // Shows the resident (moved to the position unless (0, 0)) with the
    // expression and its message: the resident script's "showYesNoMessage"
    // (kind "yesno"), "showOkMessage" ("ok", "yes": the button says
    // BUTTON_YES) or "showMessageDialog" (any other kind), given {textId,
    // dialogId, onClick}. The message is drawn in front of the container;
    // its buttons blink from 4 s on. Nothing without a resident.
    void showResidentMessage(const Kesh::utf8string& textId, int expression, const Kesh::utf8string& kind,
                             const Kesh::PointF& position);
    // The resident script's "removeMessageDialog" with the shown message's
    // id.
    void removeResidentMessage();
    // The message goes and the resident is hidden.
    void hideResidentDialog();
    // A click on the message: it goes, and the game's "onResidentClick"
    // hears the clicked node's name and the message id.
    void onResidentMessageClick(Kesh::GameNode* node, const Kesh::utf8string& messageId);
    // The enabled "ok" button of the shown message when it has one
    // ("hasButton"); null otherwise.
    Kesh::Button* residentOkButton() const;
    // The resident shows frame |e| - 1, mirrored for e below 0; 0 keeps
    // the frame and faces it right.
    void expression(int e);
    // The resident's picture "<id>_<emotion>:<id>" ("<id>:<id>" without an
    // emotion), at the position and scale.
    void setResidentEmotion(const Kesh::utf8string& emotion, const Kesh::PointF& position, float scale);
    Object* getResident() const { return resident_.get(); }
    Kesh::Sprite* getResidentDisplay() const { return residentDisplay_.get(); }
    const Kesh::utf8string& getResidentId() const { return residentId_; }

    // --- the patient card and the effects ------------------------------------------
    // A fresh copy of the patient (without its station look) in "portrait",
    // its name and age in "name" and "age", its hearts in a hearts bar in
    // "health". Nothing without a patient.
    void showPatientProfile();
    // A right move: the correct sound (timed games), the particles
    // "minigame_good" at the node's centre (else the game's origin) plus
    // the offset, scaled; the game finishes when the goal is reached; the
    // card again. The flag is not read.
    void scoreEffect(Kesh::GameNode* node, const Kesh::PointF& offset, float scale, bool flag);
    // A wrong move: the incorrect sound (timed games).
    void doWrongEffect();
    Kesh::Sprite* getPatientCopy() const { return patientCopy_.get(); }
    HealthSprite* getHealthSprite() const { return healthSprite_.get(); }

    // The current step of the patient's treatment; null without a patient
    // or a disease.
    TreatmentStep* getTreatment() const;

    // The station of the treatment step played; its first occupant becomes
    // the patient.
    void setStation(WorkStation* station);
    WorkStation* getStation() const;
    // The patient set (while it lives), else the station's first occupant.
    Character* getPatient() const;
    void setPatient(Character* patient);

    // The work station's view of the minigame.
    bool isStepPlayOver() const override { return isFinished(); }
    int getStepHearts() const override { return heartsToReward(); }
    void linkStation(WorkStation* station) override { setStation(station); }

    // The show animation's end: the game starts (Playing, its "onStart").
    void onShowAnimationFinished() override;
    // The layout, then a scale from 0 to the laid-out scale over 400 ms
    // about the patient's head (else the heroine's, else the centre).
    Kesh::ModifierPtr startShowAnimation() override;

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override;
    void onHide() override;
    void onClose() override;

private:
    // No longer open on the level that counted it; the shift clock runs
    // again once no minigame holds the level (with restartClock).
    void leaveLevel(bool restartClock);
    // The hearts fly from their markers to the patient's bar, 450 ms apart;
    // answers the hearts the patient took.
    int flyHeartsToPatient(Patient* patient, int hearts);
    // The time thresholds scaled for the level: the game's "hearts" times
    // minigameTimeMultiplier and the difficulty's multiplier of each.
    Kesh::KeshVector<double> scaledThresholds() const;
    // Whether the goal is reached (a goal not above 0 always is).
    bool goalReached() const;
    // The game's touch callback with the point in the game's space, while
    // touches reach it.
    void forwardTouch(const char* callback, const Kesh::MouseMessageData* mouse);
    // The message dialog the container shows for the resident ("the child
    // named by residentMessageId"); null without one.
    Kesh::GameNode* residentMessage() const;
    // The clock, the markers and the bar of a tick in Playing.
    void runClock(int dt);

    Kesh::WeakRef<WorkStation> station_;
    Kesh::WeakRef<Character> patient_;
    int state_ = Waiting;
    Kesh::utf8string className_;
    Kesh::utf8string headerId_;
    int tutorialState_ = -1;
    Kesh::utf8string residentId_ = "ruth";
    Kesh::SmartPtr<Kesh::Sprite> back_;
    Kesh::SmartPtr<Kesh::Sprite> game_;
    Kesh::SmartPtr<Kesh::Sprite> portrait_;
    Kesh::SmartPtr<Kesh::Sprite> patientCopy_;
    Kesh::SmartPtr<Object> resident_;
    Kesh::SmartPtr<Kesh::Sprite> residentDisplay_;
    Kesh::SmartPtr<HealthSprite> healthSprite_;
    Kesh::SmartPtr<Kesh::Sprite> timebar_;
    Kesh::SmartPtr<Kesh::Sprite> timebarFill_;
    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>> heartSprites_;
    Timer timer_;
    double timeAccumulator_ = 0;
    float minigameTimeMultiplier_ = 1.0f;
    int penaltyTime_ = 0;
    int closeDelay_ = 0;
    float score_ = 0;
    float goal_ = 1.0f;
    int fillBlinkTime_ = 0;
    bool timed_ = true;
    bool won_ = false;
    // The game cannot end by itself (no variations, or heart times none of
    // which is above 0): without a time limit it ends lost as it starts.
    bool cannotEnd_ = false;
    bool noVariations_ = false;
    bool pressed_ = false;
    bool allowMinigameEnd_ = true;
    bool residentSetUp_ = false;
    Kesh::KeshVector<int> inputBlockingTutorialStates_;
    // The level this container holds paused while shown.
    Kesh::WeakRef<BaseLevel> countedIn_;
};
