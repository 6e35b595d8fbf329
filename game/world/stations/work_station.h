#pragma once
// WorkStation: the station where patients are treated step by step (Lua
// class "WorkStation" on "Station", created by that name through the
// game's class registry).
//
// - Treatments: the names of the steps it performs (setup "treatment1",
//   "treatment2" ... up to the first gap, and the list "treatments"); a
//   product step counts as the treatment of its first wanted product, and
//   a product step that wants nothing is always taken. It takes in only a
//   patient whose current step it can treat (the Lua "acceptsMe", by
//   default canTreat).
// - Receiving: a sent patient who arrives is seated at "characterPos"
//   (made the station's child when seated relatively), waits there
//   ("waiting in station", its group unclickable) and asks for its step
//   with the quick-treatment offer of the station's value
//   "quickTreatmentDuration" (once the level has introduced
//   "quickBonusses"); the station's "occupantEnterSound" plays and every
//   value of its "statusObjects" hears "status_onPatientEntered" (and
//   "status_onPatientLeft" when the patient goes).
// - The heroine's work: a click with nobody selected sends her here (the
//   script's "SetTask" first when scripts define one); at an empty
//   station she walks to it and stands on its work target. At an
//   "autoStart" station the patient does the work himself as soon as he is
//   seated. The work waits for a patient still on his way (she was there
//   first: the profile counts it), then runs the step for its "duration"
//   (the value "workDuration" may change it) with the step's animations,
//   the "workSound", the "startTreatmentSound" and the work clock. A
//   product step first takes what it wants from the worker's tray (a visit
//   that leaves some wanted, or brings none, ends the work; the step begins
//   once it has everything); a minigame step plays its minigame and a
//   gesture step its gesture dialog (StepDialog) before the work. Its end
//   raises the shift's treatments in a row (the chain bonus from the
//   second one on: hearts to the interface and "TREATMENT_CHAIN_BONUS")
//   and starts the treatment: "treatmentDuration" times the value
//   "treatmentDropTimeMultiplier", with the treatment animation and clock
//   and the Lua "onCureStart" / "onCureFinish". Then the disease moves on:
//   a next step done here is offered again at once, otherwise the patient
//   goes on ("unassigned"); a plain step earns the patient a heart.
// - A step started while the quick-treatment offer runs earns the patient
//   the hearts of "quickTreatmentBonus" and "DOUBLE_HEART_BONUS".
// Lua: "autoStart" (read and write), "waitingForPatient" (read),
// "needsPatient" (write), "isHeroAtWorkTarget".

#include "core/kesh_vector.h"
#include "game/world/stations/station.h"
#include "game/world/tasks/work_task.h"
#include "script/object_factory.h"

namespace Kesh {
class Dialog;
}

class Timer;

class WorkStation : public Station {
public:
    WorkStation();
    ~WorkStation() override;
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;

    // --- treatments ---------------------------------------------------------------------
    bool offersTreatment(const Kesh::utf8string& name) const { return treatments_.contains(name); }
    void addTreatment(const Kesh::utf8string& name);
    const Kesh::KeshVector<Kesh::utf8string>& getTreatments() const { return treatments_; }
    bool canPerformStep(const TreatmentStep& step) override;
    // A disease with a current step that the station can perform.
    bool canTreat(const Disease* disease);
    // canTreat of the character's disease.
    bool acceptsMe(Character* character) override;
    // The station's rules, then the Lua "acceptsMe" (the native one unless
    // a script gives its own).
    bool canAccept(Character* character) override;

    // --- where the work is done -------------------------------------------------------
    // The occupant's current step's "workPos" when it has one, else the
    // station's work position.
    Target workTarget() override;
    // The heroine stands on the work target (within a thousandth); false
    // without a heroine.
    bool isHeroAtWorkTarget();

    // --- receiving and releasing ------------------------------------------------------
    // The arrival of a sent character: taken in (unclickable, "waiting in
    // station", seated, "occupantEnterSound") when the station needs
    // patients and can accept it.
    bool canPlace(Object* character) override;
    bool place(Object* character) override;
    using Station::place;
    // The station's own rules, then the occupant is seated and entered.
    void updateArrivalState(Character* character) override;
    // The status objects, the heart reward back at one, the request of the
    // patient's step (not at an autoStart station, which gives the patient
    // his own work instead).
    void onPatientEntered(Character* patient);
    // The status objects, the station clickable, the balloons of the
    // waiting patients.
    void onPatientLeft(Character* character) override;
    // Every other patient waiting to be sent shows the stations now free.
    void onIncomingAdded(Character* character) override;

    // --- clicks ----------------------------------------------------------------------------
    // An occupant whose current step the station cannot treat is selected
    // (the heroine's treatments in a row end); otherwise the station's click.
    bool onClick() override;
    bool createWorkTask(Character* selected) override;

    // --- the work cycle ----------------------------------------------------------------
    bool onWorkStart(WorkTask& task) override;
    bool default_onWorkUpdate(WorkTask& task, int dt) override;
    void onWorkFinish(WorkTask& task) override;
    void onWorkCancel(WorkTask& task) override;
    // The work on the occupant's step begins: the quick bonus, the work,
    // the challenge told.
    void startStep(WorkTask& task);
    // The animations, the "workSound" (not after a dialog; a minigame or
    // gesture step stops there, its dialog ends the work) and the work's
    // duration with the "startTreatmentSound".
    void startWork(WorkTask& task, bool afterDialog);
    // The products on the actor's tray that the occupant's step wants, in
    // tray order, fly to her request balloon (the challenge told of each,
    // then of them all); nothing wanted: her Lua "doWrongAnimation"(task)
    // when the actor has nothing else to do. True when any was delivered.
    bool deliverProducts(WorkTask& task);

    // --- the treatment ----------------------------------------------------------------------
    // The object's tick, then the treatment while it runs.
    void tick(int dt) override;
    void startCure();
    void updateCure(int dt);
    void finishCure();
    const std::shared_ptr<Timer>& getTreatmentTimer() const { return treatmentTimer_; }

    // --- rewards ------------------------------------------------------------------------------
    void applyQuickTreatmentBonus(Character* patient);
    // One heart (heartReward) for a step that is no minigame or gesture.
    virtual void rewardHearts(Character* patient, const TreatmentStep* step);
    // Called by the minigame of the current step once shown and when it
    // closes.
    virtual void onMinigameShown() {}
    virtual void onMinigameClosed() {}

    // --- fields -------------------------------------------------------------------------------
    const Kesh::utf8string& getWorkDirection() const { return workDirection_; }
    bool getAutoStart() const { return autoStart_; }
    void setAutoStart(bool on) { autoStart_ = on; }
    bool getNeedsPatient() const { return needsPatient_; }
    void setNeedsPatient(bool on) { needsPatient_ = on; }
    bool isWaitingForPatient() const { return waitingForPatient_; }
    bool getHeroArrivedFirst() const { return heroArrivedFirst_; }
    int getHeartReward() const { return heartReward_; }
    void setHeartReward(int hearts) { heartReward_ = hearts; }
    // The dialogs of the current step (minigame, gestures), released when
    // work starts and ends.
    void setMinigame(Kesh::Dialog* dialog);
    Kesh::Dialog* getMinigame() const;
    void setGestureDialog(Kesh::Dialog* dialog);
    Kesh::Dialog* getGestureDialog() const;

private:
    // The work on the patient's current step: products first (the step
    // starts once all are delivered; a visit that leaves some wanted, or
    // brings none, ends her work), then the step's minigame, its gestures
    // or its plain timed work. True ends the work.
    bool updateStep(WorkTask& task, Character* patient);
    bool updateMinigame(WorkTask& task, const TreatmentStep& step, Character* patient);
    bool updateGestures(WorkTask& task, const TreatmentStep& step);
    // The request balloon flashes red three times.
    void flashRequestRed(Character* patient);
    // The chain of treatments in a row raised, and its bonus.
    void extendTreatmentChain();
    void releaseDialogs();
    // Calls name(value, station) on every value of "statusObjects".
    void tellStatusObjects(const char* name);

    Kesh::KeshVector<Kesh::utf8string> treatments_;
    Kesh::utf8string workDirection_;
    bool autoStart_ = false;
    bool needsPatient_ = true;
    bool heroArrivedFirst_ = false;
    int heartReward_ = 1;
    bool waitingForPatient_ = false;
    Kesh::SmartPtr<Kesh::Dialog> minigame_;
    Kesh::SmartPtr<Kesh::Dialog> gestureDialog_;
    std::shared_ptr<Timer> treatmentTimer_;
};

// The patient's own work at an autoStart station: a work task on the
// station with no target to walk to (scripts see a "WorkTask").
class PatientInStationTask : public WorkTask {
public:
    explicit PatientInStationTask(WorkStation* station) : WorkTask(station, Target()) {}
    Target getWorkTarget() override { return Target(); }
};
