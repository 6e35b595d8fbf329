#pragma once
// Challenge: the shift's challenge, the base of the challenge kinds (Lua
// class "Challenge" on "LuaObject", created by its kind's name through the
// game's class registry). Its manager owns it and keeps the latches that
// decide the outcome (completed now, completed at the shift's end, failed).
//
// The rest of the game tells the challenge what happens during the shift
// through the hooks below, always through the current shift level's
// manager; each hook does nothing (or gives a fixed answer) here, and a kind
// overrides the ones it needs. The challenge reports back only through the
// level: its progress (setProgress, refresh), its completion and its
// failure, and the warning its bar shows.
//
// Setup: "description" (the text key; by default "CHALLENGE" + episode +
// "_" + challenge number on a challenge shift, "STORY_CHALLENGE" + episode
// + "_" + story number otherwise), "goal" (handed to the profile, whose
// script turns a plain number or a value per difficulty into the goal;
// truncated, within the int range, 1 when missing), "id", "bar",
// "failable" and "spriteName" (the level node whose picture becomes the
// icon on the challenge bar).

#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "core/utf8string.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

namespace Kesh {
class GameNode;
class Image;
}  // namespace Kesh
class ChallengeManager;
class Character;
class CheckoutDesk;
class Object;
class Patient;
class Station;

class Challenge : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    Challenge();
    ~Challenge() override;
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;

    // --- hooks ------------------------------------------------------------------------
    // The shift began (the manager is published and the event has set the
    // challenge up).
    virtual void onShiftStart() {}
    // Every frame of play while the challenge is neither completed nor
    // failed (the manager's clock is fresh).
    virtual void update(int dt) { (void)dt; }
    // A patient's last treatment step is done (told before the step's own
    // onTreatmentStepDone); every counted step of a patient with a disease.
    virtual void onPatientCured(Patient* patient, const Kesh::utf8string& station) {
        (void)patient;
        (void)station;
    }
    virtual void onTreatmentStepDone(Patient* patient, const Kesh::utf8string& station) {
        (void)patient;
        (void)station;
    }
    // A step took products from the tray: once for each need a product met
    // (the patient's type, the product's name), then once for the step.
    virtual void onPatientTrait(Patient* patient, const Kesh::utf8string& type, const Kesh::utf8string& product) {
        (void)patient;
        (void)type;
        (void)product;
    }
    virtual void onPatientTraitsDone(Patient* patient) { (void)patient; }
    // A tray's count of products changed (delivered: they went to a
    // patient's step); a product was put on a tray (after its count) or
    // taken off one (before its count).
    virtual void onTrayCountChanged(int before, int after, int capacity, bool delivered) {
        (void)before;
        (void)after;
        (void)capacity;
        (void)delivered;
    }
    virtual void onProductAddedToTray(Kesh::GameNode* product) { (void)product; }
    virtual void onProductRemovedFromTray(Kesh::GameNode* product, bool delivered, bool other) {
        (void)product;
        (void)delivered;
        (void)other;
    }
    // A dispenser began to decay (its "ingredientName").
    virtual void onIngredientDecayStarted(const Kesh::utf8string& ingredient) { (void)ingredient; }
    // A level object's stock changed by change to stock (the object by its
    // node name).
    virtual void onStockChanged(const Kesh::utf8string& objectName, int stock, int change) {
        (void)objectName;
        (void)stock;
        (void)change;
    }
    // Told by scripts only, through the manager.
    virtual void onRestock(const Kesh::utf8string& name, int count) {
        (void)name;
        (void)count;
    }
    virtual void onGrowProductsPicked(int picked, int total) {
        (void)picked;
        (void)total;
    }
    // The heroine walked that far in a frame (only steps above 0 are told).
    virtual void onHeroWalked(float distance) { (void)distance; }
    // A character's state changed (both names as given).
    virtual void onCharacterStateChanged(Character* character, const Kesh::utf8string& state,
                                         const Kesh::utf8string& old) {
        (void)character;
        (void)state;
        (void)old;
    }
    // A quick-treatment bonus was granted (even to nobody); a treatment
    // began after the patient's quick time ran out.
    virtual void onQuickTreatmentBonusDone() {}
    virtual void onTreatmentWithoutQuickBonus(Patient* patient) { (void)patient; }
    // The level's scripted event drives its challenge through the manager.
    virtual void setupEventChallenge(int goal, bool showsProgressEffect, bool failable, bool completedAtShiftEnd) {
        (void)goal;
        (void)showsProgressEffect;
        (void)failable;
        (void)completedAtShiftEnd;
    }
    virtual void onEventProgress(float fraction) { (void)fraction; }
    virtual void onEventCompleted() {}
    virtual void onEventFailed() {}
    // A script found the level's mouse (whether that counts) or hid it.
    virtual bool onMouseFound(Object* mouse) {
        (void)mouse;
        return false;
    }
    virtual void onMouseHidden() {}
    // The level's "challenge" trigger fired with its entry.
    virtual void onEventCreated(const Kesh::LuaVar& trigger) { (void)trigger; }
    // The checkout desk: a run's combo ended (patients who scored, of them
    // those with 9 hearts or more), a patient of a run paid, a patient waits
    // there, and whether a run the heroine begins may score.
    virtual void onCheckoutCombo(int checkedOut, int golden) {
        (void)checkedOut;
        (void)golden;
    }
    virtual void onPatientCheckedOut(Patient* patient) { (void)patient; }
    virtual void onPatientWaitingAtCheckout(Patient* patient) { (void)patient; }
    virtual bool allowsCheckoutScore(CheckoutDesk* desk) {
        (void)desk;
        return true;
    }
    // A minigame closed with the hearts it rewards.
    virtual void onMinigameFinished(const Kesh::utf8string& minigame, int hearts) {
        (void)minigame;
        (void)hearts;
    }
    // The heroine began a treatment step on the patient; its work ended.
    virtual void onTreatmentStarted(Patient* patient) { (void)patient; }
    virtual void onTreatmentFinished(Patient* patient) { (void)patient; }
    // A patient's life: it waits in the entrance queue, was sent to a
    // station, came in (walks to the queue), left (leaving: false for one
    // that turned back as it came in).
    virtual void onPatientEnteredQueue(Patient* patient) { (void)patient; }
    virtual void onPatientAssigned(Station* station) { (void)station; }
    virtual void onPatientArrived(Patient* patient) { (void)patient; }
    virtual void onPatientLeft(Patient* patient, bool leaving) {
        (void)patient;
        (void)leaving;
    }
    // Bonus hearts a patient received: a treatment begun in time, a quick
    // assignment, a gesture dialog ended in time.
    virtual void onQuickTreatmentBonus(Patient* patient, int hearts) {
        (void)patient;
        (void)hearts;
    }
    virtual void onQuickAssignBonus(Patient* patient, int hearts) {
        (void)patient;
        (void)hearts;
    }
    virtual void onQuickGestureBonus(Patient* patient, int hearts) {
        (void)patient;
        (void)hearts;
    }
    // The level's clock reached the shift's length.
    virtual void onShiftClosed() {}
    // A waiting patient was entertained, then where it is assigned.
    virtual void onPatientEntertained(Patient* patient) { (void)patient; }
    virtual void onEntertainedAt(Object* object) { (void)object; }
    // The heroine's chain of treatment steps grew to that length.
    virtual void onTreatmentCombo(int chain) { (void)chain; }
    // The level rebuilt its catalogue of products.
    virtual void onPossibleProductsChanged() {}

    // --- policy -----------------------------------------------------------------------
    // Recomputes progress (refresh calls it; for kinds whose progress
    // follows the time).
    virtual void recalculateProgress() {}
    // Whether reaching the star (1 to 3) for the first time in the shift
    // completes the challenge.
    virtual bool isScoreGoalReached(int star) {
        (void)star;
        return false;
    }
    // Whether it counts as completed when the shift ends.
    virtual bool isCompletedAtShiftEnd() { return progress_ >= goal_; }
    // Whether reaching the goal completes it at once.
    virtual bool completesWhenGoalReached() { return !isFailable(); }
    virtual bool isFailable() { return failable_; }
    virtual bool showsBar() { return showBar_; }
    virtual bool showsProgressEffect() { return showsBar(); }
    // Below this share of the goal the bar warns (0: never).
    virtual float warningFraction() { return 0.0f; }
    virtual float progressSoundVolume() { return 1.0f; }
    virtual int goal() { return goal_; }

    // --- progress and outcome ----------------------------------------------------------
    // The one way progress changes: nothing once completed, or when it
    // stays; else the bar's warning follows, the level shows the progress
    // (its effect when asked and it grew) and a challenge that completes on
    // its goal is completed when it reaches it.
    void setProgress(int value);
    // Recomputes progress; the level shows the effect when the progress
    // (within 0 .. goal) went down; then the completion check of
    // setProgress.
    void refresh();
    // The bar blinks red while progress is below warningFraction of the goal.
    void updateBarWarning();
    // Completes, or fails with the delay before a challenge shift ends;
    // nothing once either has happened.
    void complete();
    void fail(int delayMs);

    // --- the kinds' steps --------------------------------------------------------------
    // Raises progress by n (setProgress's rules apply).
    void count(int n);
    // Fails with the kind's delay before a challenge shift ends.
    void fail() { fail(failDelay()); }
    // The delay after a failure before a challenge shift ends, in ms.
    virtual int failDelay() { return kFailDelay; }
    static constexpr int kFailDelay = 3000;

    // --- time ----------------------------------------------------------------------------
    // The challenge clock (the shift's clock while the challenge plays) in
    // whole milliseconds, truncated; 0 without a manager.
    int clockMs() const;
    // A goal given in seconds, in milliseconds (within the int range).
    static int secondsToMs(int seconds);

    ChallengeManager* getOwner() const { return owner_; }
    void setOwner(ChallengeManager* owner) { owner_ = owner; }
    int getGoal() const { return goal_; }
    int getProgress() const { return progress_; }
    const Kesh::utf8string& getDescriptionKey() const { return descriptionKey_; }
    const Kesh::utf8string& getId() const { return id_; }
    bool isBarWarningShown() const { return barWarningShown_; }
    const std::shared_ptr<Kesh::Image>& getIconImage() const { return iconImage_; }

protected:
    // A kind's list of names: the setup key's table values read as text
    // (strings, and numbers written out; anything else as an empty name), in
    // the table's order; no table leaves the list empty.
    static Kesh::KeshVector<Kesh::utf8string> readNames(const Kesh::LuaVar& table, const char* key);
    // Completed now or failed: the outcome is settled.
    bool isSettled() const;
    // The completion check: a challenge that completes on its goal and has
    // reached it is completed.
    void completeOnGoal();

    ChallengeManager* owner_ = nullptr;
    bool showBar_ = true;
    bool failable_ = false;
    int goal_ = 1;
    int progress_ = 0;
    Kesh::utf8string id_;
    Kesh::utf8string descriptionKey_;
    bool barWarningShown_ = false;
    std::shared_ptr<Kesh::Image> iconImage_;
};
