#pragma once
// WorkStation: the station where patients are treated step by step (Lua
// class "WorkStation" on "Station", created by that name through the
// game's class registry). It offers treatments by name (setup
// "treatments": a list of names) and can perform a step of one of them; a
// product step counts as the treatment of its first wanted product, and a
// product step that wants nothing is always taken. A character sent here
// is taken in on arrival (when the station can accept it) and seated at
// "characterPos" in the level's game layer (made the station's child when
// seated relatively), and shows what its current step asks for, with the
// quick-treatment offer of the station's "quickTreatmentDuration" (once
// the level has introduced "quickBonusses"). Work finished here (other
// than the entertainer's) with an occupant under treatment ends the
// occupant's current step (its disease moves on by one) and raises the
// shift's count of treatments in a row. While work on a step
// runs, a station with a "clockPos" shows its clock for the work's timer
// (unless the step's "showWorkClock" is off); the clock goes when the work
// ends or is cancelled. It takes in only a patient whose current step it
// can treat (the Lua "acceptsMe", by default canTreat), and a click on it
// while its occupant's next step is done elsewhere selects that occupant,
// so that she can be sent on.

#include "core/kesh_vector.h"
#include "game/world/stations/station.h"
#include "script/object_factory.h"

class WorkStation : public Station {
public:
    WorkStation();
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;

    // The treatments offered, by name.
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
    // An occupant whose current step the station cannot treat is selected
    // (the heroine's treatments in a row end); otherwise the station's click.
    bool onClick() override;
    // The station's own rules, then the occupant is seated.
    void updateArrivalState(Character* character) override;
    // The arrival of a sent character: taken in when the station can
    // accept it.
    bool canPlace(Object* character) override;
    bool place(Object* character) override;
    using Station::place;
    // The work clock, once a step is worked on (not for the entertainer's
    // work); the work goes on until its timer ends it.
    bool default_onWorkUpdate(WorkTask& task, int dt) override;
    void onWorkFinish(WorkTask& task) override;
    void onWorkCancel(WorkTask& task) override;
    // The occupant's current step is done: its disease moves on by one and
    // the shift's treatments in a row go up by one.
    void finishStep(Character* patient);
    // The patient's request for its current step, with the offer of a
    // quick treatment; nothing without a current step.
    void showStepRequestOf(Character* patient);

private:
    Kesh::KeshVector<Kesh::utf8string> treatments_;
};
