#pragma once
// Gestures: Lua class "Gestures" on "DialogEx", created by that name
// through the game's class registry: the dialog of a treatment step done by
// gestures. It keeps the station of the step (weakly); it has finished once
// every gesture is done and no hold is in progress. It shows as it is:
// without the dialogs' sound, darkening and fade-in.

#include "core/object_model.h"
#include "game/dialogs/dialog_ex.h"
#include "game/world/stations/step_dialog.h"
#include "script/object_factory.h"

class WorkStation;

class Gestures : public DialogEx, public StepDialog {
public:
    Gestures();
    static void registerLuaClass(Kesh::LuaState* state);

    bool finished() const { return gesturesDone_ && !holding_; }
    void setGesturesDone(bool done) { gesturesDone_ = done; }
    void setHolding(bool holding) { holding_ = holding; }
    void setStation(WorkStation* station) { station_ = station; }
    WorkStation* getStation() const { return station_.alive() ? station_.getUnchecked() : nullptr; }

    // The work station's view of the gestures: over once finished; they
    // earn no hearts of their own.
    bool isStepPlayOver() const override { return finished(); }
    int getStepHearts() const override { return 0; }
    void linkStation(WorkStation* station) override { setStation(station); }

protected:
    void onShow() override {}

private:
    Kesh::WeakRef<WorkStation> station_;
    bool gesturesDone_ = false;
    bool holding_ = false;
};
