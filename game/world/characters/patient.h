#pragma once
// Patient: a character who comes to be treated (Lua class "Patient" on
// "Character", created by that name through the game's class registry).
//
// It keeps its hearts (0 to 9; 9 is the golden heart, reachable once the
// level has introduced "goldenHearts" and the patient's Lua field "noGold"
// is not set, else 8 is the most it gains), its clothes, age and names.
// Setup (besides the character's): "hasNormalClothes" (anything but false
// counts as true), "healthDropTime" (ms), "minAge" / "maxAge", "hearts";
// without "hearts" a patient with a disease starts at the most it can
// reach less what its treatment can give, else at 5. A treatment through
// the "dressing_room" keeps the patient in its own clothes until then. Every number a script gives is truncated and saturated
// to the int range (NaN as 0); an age range that is empty or reversed gives
// "minAge". The names are the texts "FIRST_NAME_<TYPE>n" and
// "LAST_NAME_<TYPE>n" of the patient's type ("traits"; a "room..." type
// loses its first six characters), one drawn of each; no first names leave
// both empty, no last names leave the last one empty.
//
// Its life runs through its state (CharacterState): each frame an
// unassigned patient with treatment left takes a place in the entrance
// queue (the station named by its Lua field "enter_queue", "enter_queue"
// by default) or, the room being full before its treatment began, leaves
// at once ("leavingOnEnter", turning back when a place frees up); with no
// treatment left it walks to the checkout desk by itself when the level
// says "autoCheckout". Each state it enters has its reaction (clickable
// or not, the hearts bar, the challenge's hooks, the walk out). A patient
// sent off within the level's quick-assign window after it became
// waiting earns the quick-assign bonus; the window stands still while a
// story runs or a minigame is open.
//
// The player's click makes it the level's selected object (the earlier
// selection dropped) and not clickable while it is; with the entertainer
// selected the click goes to the patient's station (or the checkout desk)
// instead, and a patient waiting at the checkout passes it to the desk.
//
// Lua: "health" (read), "dropHealth", "inHospitalClothes",
// "hasNormalClothes", "healthDropMultiplier", "healthDropping" (read),
// "doesDrool" (write), "healthIconActive" (write) and
// "setHealthIconActive" (both show or hide the hearts bar).

#include <memory>

#include "game/world/characters/character.h"
#include "script/object_factory.h"

class Disease;

// The states of a patient's life, compared by value with a character's
// state.
namespace CharacterState {
inline const Kesh::utf8string kUnassigned = "unassigned";
inline const Kesh::utf8string kWalkingToQueue = "walking to queue";
inline const Kesh::utf8string kWaitingInQueue = "waiting in queue";
inline const Kesh::utf8string kWalkingToCheckout = "walking to checkout";
inline const Kesh::utf8string kWaitingAtCheckout = "waiting at checkout";
inline const Kesh::utf8string kDrag = "drag";
inline const Kesh::utf8string kWalkingToStation = "walking to station";
inline const Kesh::utf8string kWaitingInStation = "waiting in station";
inline const Kesh::utf8string kWorkingInStation = "working in station";
inline const Kesh::utf8string kPaying = "paying";
inline const Kesh::utf8string kDrool = "drool";
inline const Kesh::utf8string kLeaving = "leaving";
inline const Kesh::utf8string kLeavingOnEnter = "leavingOnEnter";
}  // namespace CharacterState

class HealthSprite;
class QueueStation;
class Timer;

class Patient : public Character {
public:
    static constexpr int kMaxHearts = 9;

    Patient();
    // The copy shows the source's hearts (within 0 to 9), keeps its state,
    // clothes, drop time and hint flag; the rest starts anew (no bar).
    Patient(const Patient& source);
    ~Patient() override;
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    Kesh::SmartPtr<Character> clone() const override;
    // The character's tick, then the life cycle, the short menu, the drop
    // of hearts, the bar's fade and the quick-assign window.
    void tick(int dt) override;
    // The hearts bar and the trail go with the patient.
    void setObsolete(bool value) override;
    bool onClick() override;
    // A change plays the select sound ("1:sound") when selected.
    void setSelected(bool selected) override;
    // Also inside its station when that takes no clicks itself.
    bool def_isInside(float x, float y) override;
    // The station's floater point while it has a station.
    Kesh::PointF getFloaterPosition() override;
    // The overhead's place, and the hearts bar's.
    void updateOverheadPosition() override;
    // The character's removal, then the short menu's time reloaded.
    void removeOverhead(bool popOut) override;
    // The character's parts, then "normal" (order 0x1000) out of hospital
    // clothes and "h1" (order 8) walking with fewer than 3 hearts.
    void collectAppearances(const Kesh::utf8string& animationName, AppearanceParts& parts) override;
    // Hospital clothes unless the treatment goes through the dressing room.
    void setDisease(const std::shared_ptr<Disease>& disease) override;
    // The character's speed, with the value "patientWalkSpeedMultiplier"
    // as its multiplier.
    WalkSpeedValues readWalkSpeed() override;
    // "walking to checkout" becomes "waiting at checkout"; a leaving
    // patient answers true.
    bool collapseQueue() override;
    // The reaction to the state entered (the class comment).
    void onStateChanged(const Kesh::utf8string& state, const Kesh::utf8string& old) override;
    // Stores the station, restarts the drop timer, tells the challenge.
    void setStation(Station* station) override;
    // No station, no entertainer, the drop timer restarted.
    void clearStation(Station* station) override;

    // --- life cycle -----------------------------------------------------------------------
    // A place in the entrance queue (and a queue task), unless the
    // entrance is missing, in use or full.
    virtual bool enterWaitingQueue();
    // The entrance station named by the Lua field "enter_queue".
    QueueStation* findEntranceStation();
    // Whether that entrance is there, not in use and has a free place.
    bool entranceHasPlace();
    // A treatment plan with a step left.
    bool hasStepLeft() const;
    // The quick-assign window opens for the level's
    // "quickAssignBonusDuration" (3000 ms by default).
    void startQuickAssignTimer();
    // "doesDrool", the state "drool" entered, and nobody in the cell of its
    // work target (or the shift has closed).
    bool isReadyForPickup();
    // The level's pickup run clears the flag when it schedules the patient.
    bool isWaitingForPickup() const { return droolStarted_; }
    void clearWaitingForPickup() { droolStarted_ = false; }

    // --- hearts ---------------------------------------------------------------------------
    // The most hearts gains may reach: 9 with the golden heart, else 8.
    int maxHearts();
    // Applies a change without effects and answers the change applied: none
    // for 0, for a loss at 0 or at the golden heart, or a gain at the most.
    int clampHeartChange(int delta);
    virtual void onHeartsChanged(int oldHearts, int newHearts);
    // Never while the current shift's level waits for its shift to begin
    // (the shop open, the start animation playing).
    virtual bool isHealthDropping();
    // Whether the current level is a shift's that waits for its shift: the
    // hearts and the patients' timers stand meanwhile.
    static bool waitsForTheShift();
    virtual Kesh::utf8string getMoodText();
    // The next loss comes after the level's "heartDropTime" plus the value
    // "healthDropTime".
    virtual void resetHealthDropTimer();
    // Applies a change with its effects: a loss pops "-n" over the patient
    // with "lose_heart:sound" (panned) and shows at once; each heart gained
    // flies into the bar, 300 ms after the one before. The change applied.
    int addHearts(int delta);
    // Moves the hearts the bar shows; reaching the golden heart sounds.
    void changeShownHearts(int delta);
    // Loses a heart each time the drop timer runs out, the time counted
    // times the patient's and its station's "healthDropMultiplier"; the
    // bar drains its last heart and warns when the loss is near.
    virtual void updateHealthDrop(int dt);
    // The entertainment ended: a heart, the statistics, the challenge.
    void clearEntertainer() override;
    void showHeartTrail(bool gained);
    void clearHeartTrail();
    // The trail of the last change, by its picture and particle effect.
    const Kesh::utf8string& getTrailImage() const { return lastTrailImage_; }
    const Kesh::utf8string& getTrailParticle() const { return lastTrailParticle_; }

    // --- clothes and names ----------------------------------------------------------------
    // Out of hospital clothes only with clothes of its own.
    void setInHospitalClothes(bool on);
    // "PATIENT_NAME_FMT" with "%f" as the first and "%l" as the last name.
    Kesh::utf8string getFullName() const;
    // Shows or hides the hearts bar.
    void setHealthIconActive(bool active);

    int getHearts() const { return hearts_; }
    int getShownHearts() const { return shownHearts_; }
    int getAge() const { return age_; }
    int getHealthDropTime() const { return healthDropTime_; }
    int getShortMenuCountdown() const { return shortMenuCountdown_; }
    const Kesh::utf8string& getFirstName() const { return firstName_; }
    const Kesh::utf8string& getLastName() const { return lastName_; }
    bool getInHospitalClothes() const { return inHospitalClothes_; }
    bool getHasNormalClothes() const { return hasNormalClothes_; }
    void setHasNormalClothes(bool on) { hasNormalClothes_ = on; }
    bool getDropHealth() const { return dropHealth_; }
    void setDropHealth(bool on) { dropHealth_ = on; }
    float getHealthDropMultiplier() const { return healthDropMultiplier_; }
    void setHealthDropMultiplier(float multiplier) { healthDropMultiplier_ = multiplier; }
    bool getDoesDrool() const { return doesDrool_; }
    void setDoesDrool(bool on) { doesDrool_ = on; }
    bool getDroolStarted() const { return droolStarted_; }
    bool getHintGiven() const { return hintGiven_; }
    void setHintGiven(bool on) { hintGiven_ = on; }
    // The automatic hints have nothing left to show for this patient: every
    // product its step needs is learned, or it has no disease.
    bool getNoMoreHints() const { return noMoreHints_; }
    void setNoMoreHints(bool on) { noMoreHints_ = on; }
    HealthSprite* getHealthSprite() const { return healthSprite_.get(); }
    SpriteExt* getHeartTrail() const { return heartTrail_.get(); }
    Timer& getHeartDropTimer() { return *heartDropTimer_; }
    Timer& getQuickAssignTimer() { return *quickAssignTimer_; }

private:
    void initPatient();
    void createHealthSprite();
    void drawAge(const Kesh::LuaVar& table);
    void drawNames();
    int initialHearts(const Kesh::LuaVar& table);
    int boundHearts(int value) const;
    void loadShortMenuCountdown();
    // The tick's steps.
    void tickLifeCycle();
    void autoCheckout();
    void tickShortMenu(int dt);
    // The state reactions that take more than a line.
    void onUnassigned();
    void onWaitingInQueue();
    void onLeaving(bool served);
    void checkQuickAssignBonus();
    void setGroupClickable(bool clickable);
    void showHealthSprite(bool visible);
    // The factor on the time toward the next loss: never NaN or below 0.
    float dropMultiplier();
    void showDrain();

    int hearts_ = 8;
    int shownHearts_ = 8;
    int heartsMin_ = 0;
    int heartsMax_ = kMaxHearts;
    bool heartsBounded_ = true;
    int healthDropTime_ = 0;
    std::shared_ptr<Timer> heartDropTimer_;
    int shortMenuCountdown_ = -1;
    Kesh::SmartPtr<HealthSprite> healthSprite_;
    Kesh::SmartPtr<SpriteExt> heartTrail_;
    Kesh::utf8string lastTrailImage_;
    Kesh::utf8string lastTrailParticle_;
    bool inHospitalClothes_ = false;
    bool hasNormalClothes_ = true;
    bool dropHealth_ = true;
    float healthDropMultiplier_ = 1.0f;
    bool doesDrool_ = true;
    bool droolStarted_ = false;
    int age_ = 0;
    Kesh::utf8string firstName_;
    Kesh::utf8string lastName_;
    std::shared_ptr<Timer> quickAssignTimer_;
    bool hintGiven_ = false;
    bool noMoreHints_ = false;
};
