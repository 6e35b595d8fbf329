#pragma once
// CheckoutDesk: the queue station where treated patients line up and pay
// (Lua class "CheckoutDesk" on "Station", created by that name through the
// game's class registry). A patient with no treatment step left (or none
// at all) is accepted while the desk has room; sent here it books its
// arrival ("walking to checkout"), takes a place in the desk's queue and is
// placed on arrival ("waiting at checkout", its heart loss timed anew), and the heroine's chain of
// treatments in a row ends when she reaches that point of her tasks. Its
// characters stand where they are (not relative to the desk), and a
// patient waiting in its queue loses hearts half as fast ("healthDropTime"
// doubled). A click on the desk sends the selected patient here or,
// without one, gives the heroine the script's "SetTask" (when scripts
// define it) and her work at the desk.
//
// A work stint checks out, one at a time, at most the patients that stood
// in the queue when it began, in queue order: each is scored (its hearts,
// h + 1 golden ones from 9 on, unless the level's "onlyBonusScore"; from
// the second of a stint a combo bonus of 1, then 2, with a
// "CHECKOUT_COMBO" floater), its challenge told, the heroine plays
// "checkout" ("workCycles", "workFrameTime"), "patient_checked_out:sound"
// plays, the level's "checkout_screen" runs its frames twice over
// "workDuration", and the patient is "leaving". The next waits
// "nextCheckoutDuration" and for the heroine's animation. The stint ends
// when they are done, when the shift is over, or when the heroine is
// wanted elsewhere (a scripted animation, or other work with the Lua
// global "doBreakAtCheckout"); its combo ends with a "GOLD_COMBO" floater
// for two golden patients or more. The tuned numbers are truncated and
// saturated to the int range (NaN as 0). A desk without a queue counts as
// one with nobody in it.
//
// Lua: "queue" (read), "onLevelInitialized"().

#include "game/world/stations/queue_station.h"
#include "script/object_factory.h"

class Patient;

class CheckoutDesk : public QueueStation {
public:
    CheckoutDesk();
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;

    // The sprite's own test: a click on a patient in the queue is not one
    // on the desk.
    bool def_isInside(float x, float y) override;
    bool canAccept(Character* character) override;
    bool sendTo(Character* character) override;
    bool createWorkTask(Character* selected) override;
    void updateArrivalState(Character* character) override;
    void onPatientLeft(Character* character) override;
    bool canPlace(Object* character) override;
    bool place(Object* character) override;
    using Station::place;

    bool onWorkStart(WorkTask& task) override;
    bool default_onWorkUpdate(WorkTask& task, int dt) override;
    void onWorkFinish(WorkTask& task) override;
    // The challenge told of the combo, the gold combo's floater and hearts
    // for two golden patients or more; the counts start again.
    void endCombo();

    int getComboCount() const { return comboCount_; }
    int getGoldCount() const { return goldCount_; }
    int getStintNumber() const { return stintNumber_; }
    int getNextCheckoutTimer() const { return nextCheckoutTimer_; }
    int getRemainingCheckouts() const { return remainingCheckouts_; }
    bool isScoreAllowed() const { return scoreAllowed_; }
    const Kesh::utf8string& getWorkAnimation() const { return workAnimation_; }

private:
    // The heroine plays the work animation with cycles still to go.
    bool heroIsCycling() const;
    // The heroine back to her default animation when she is cycling.
    void stopHeroCycling();
    // Whether the heroine is wanted elsewhere (other work counts only with
    // askScript false or "doBreakAtCheckout").
    bool heroIsWanted(bool askScript) const;
    void checkOut(Character* patient);
    void scorePatient(Character* patient, const Kesh::PointF& at, const Kesh::PointF& floaterAt);
    void collapseQueue();

    int comboCount_ = 0;
    int goldCount_ = 0;
    int stintNumber_ = 0;
    int nextCheckoutTimer_ = 0;
    bool scoreAllowed_ = true;
    int remainingCheckouts_ = 0;
    Kesh::utf8string workAnimation_;
};
