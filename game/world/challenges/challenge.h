#pragma once
// Challenge: the shift's challenge, the base of the challenge kinds (Lua
// class "Challenge" on "LuaObject", created by its kind's name through the
// game's class registry). Its manager owns it and keeps the latches that
// decide the outcome. So far it keeps its goal and progress and the text
// key of its description, and answers the hooks of the shift's start, each
// frame and the shift's close; at the end of the shift it counts as
// completed when its progress has reached its goal.
//
// Setup: "description" (the text key; by default "CHALLENGE" + episode +
// "_" + challenge number on a challenge shift, "STORY_CHALLENGE" + episode
// + "_" + story number otherwise), "goal" (a number, truncated; 1 when
// missing), "id", "bar" and "failable".

#include "core/object_model.h"
#include "core/utf8string.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

namespace Kesh {
class GameNode;
}
class ChallengeManager;

class Challenge : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    Challenge();
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;

    // --- hooks of the shift -----------------------------------------------------
    virtual void onShiftStart() {}
    // Every frame of play while the challenge is neither completed nor
    // failed.
    virtual void update(int dt) { (void)dt; }
    virtual void onShiftClosed() {}
    // Whether it counts as completed when the shift ends: progress >= goal.
    virtual bool isCompletedAtShiftEnd() { return progress_ >= goal_; }
    // The heroine walked that far (only steps above 0 are told).
    virtual void onHeroWalked(float distance) { (void)distance; }
    // Whether reaching the star (1 to 3) for the first time in the shift
    // completes the challenge; no by default.
    virtual bool isScoreGoalReached(int star) {
        (void)star;
        return false;
    }
    // A level object's stock changed by change to stock (the object by its
    // node name).
    virtual void onStockChanged(const Kesh::utf8string& objectName, int stock, int change) {
        (void)objectName;
        (void)stock;
        (void)change;
    }

    // The level's scripted event handed the challenge its description
    // (the "challenge" trigger); the kinds read their own keys from it.
    virtual void onEventCreated(const Kesh::LuaVar& description) { (void)description; }
    // A dispenser began to decay (its "ingredientName").
    virtual void onIngredientDecayStarted(const Kesh::utf8string& ingredient) { (void)ingredient; }
    // A patient left the level (false for one taken out after drooling).
    virtual void onPatientLeft(Kesh::GameNode* patient, bool served) {
        (void)patient;
        (void)served;
    }
    // A patient's life: it arrived (walks to the entrance queue), waits in
    // the queue, was assigned to a station, waits at the checkout, earned
    // the quick-assign bonus of hearts, was entertained (at a station).
    virtual void onPatientArrived(Kesh::GameNode* patient) { (void)patient; }
    virtual void onPatientEnteredQueue(Kesh::GameNode* patient) { (void)patient; }
    virtual void onPatientAssigned(Kesh::GameNode* station) { (void)station; }
    virtual void onPatientWaitingAtCheckout(Kesh::GameNode* patient) { (void)patient; }
    virtual void onQuickAssignBonus(Kesh::GameNode* patient, int hearts) {
        (void)patient;
        (void)hearts;
    }
    virtual void onPatientEntertained(Kesh::GameNode* patient) { (void)patient; }
    virtual void onEntertainedAt(Kesh::GameNode* station) { (void)station; }
    // The level rebuilt its catalogue of products.
    virtual void onPossibleProductsChanged() {}
    // Whether the level shows the progress effect and sound, and the
    // sound's volume.
    virtual bool showsProgressEffect() { return true; }
    virtual float progressSoundVolume() { return 1.0f; }

    // A character's state changed (both names as given).
    virtual void onCharacterStateChanged(Kesh::GameNode* character, const Kesh::utf8string& state,
                                         const Kesh::utf8string& old) {
        (void)character;
        (void)state;
        (void)old;
    }

    // A tray's count of products changed (served: 1 when they went to a
    // patient); a product was put on a tray or taken off one.
    virtual void onTrayCountChanged(int before, int after, int capacity, int served) {
        (void)before;
        (void)after;
        (void)capacity;
        (void)served;
    }
    virtual void onProductAddedToTray(Kesh::GameNode* product) { (void)product; }
    virtual void onProductRemovedFromTray(Kesh::GameNode* product, bool served, bool usedOtherwise) {
        (void)product;
        (void)served;
        (void)usedOtherwise;
    }
    // The checkout desk: whether a work stint there scores, a patient
    // checked out, a stint's combo ended (patients, golden ones).
    virtual bool allowsCheckoutScore(Kesh::GameNode* desk) {
        (void)desk;
        return true;
    }
    virtual void onPatientCheckedOut(Kesh::GameNode* patient) { (void)patient; }
    virtual void onCheckoutCombo(int combo, int gold) {
        (void)combo;
        (void)gold;
    }

    ChallengeManager* getOwner() const { return owner_; }
    void setOwner(ChallengeManager* owner) { owner_ = owner; }
    int goal() const { return goal_; }
    int getProgress() const { return progress_; }
    const Kesh::utf8string& getDescriptionKey() const { return descriptionKey_; }
    const Kesh::utf8string& getId() const { return id_; }
    bool showsBar() const { return showBar_; }
    bool isFailable() const { return failable_; }

protected:
    ChallengeManager* owner_ = nullptr;
    bool showBar_ = true;
    bool failable_ = false;
    int goal_ = 1;
    int progress_ = 0;
    Kesh::utf8string id_;
    Kesh::utf8string descriptionKey_;
};
