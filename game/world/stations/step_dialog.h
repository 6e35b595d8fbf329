#pragma once
// What a work station asks of the dialog that plays a treatment step (the
// minigame of a minigame step, the gesture dialog of a gesture step). The
// dialogs live in the libraries above the world and implement this; the
// station holds them as dialogs and reaches them through it.
//
// The minigames make a step's minigame: their library installs its maker
// (Minigame::create) when it registers its Lua class. Without a maker no
// minigame is made.

#include "core/object_model.h"
#include "core/utf8string.h"
#include "script/lua_var.h"

namespace Kesh {
class Dialog;
}

class WorkStation;

class StepDialog {
public:
    virtual ~StepDialog();
    // The play is over: the minigame has finished (or is closing after
    // that), the gestures are done.
    virtual bool isStepPlayOver() const = 0;
    // The hearts the play earned for the patient.
    virtual int getStepHearts() const = 0;
    // The station of the step played (held weakly).
    virtual void linkStation(WorkStation* station) = 0;

    // Makes the minigame of that name, listed in the current scene but not
    // shown, from parameters ("variationChoices", "patient"); null when
    // none is made.
    using MinigameMaker = Kesh::SmartPtr<Kesh::Dialog> (*)(const Kesh::utf8string& name,
                                                           const Kesh::LuaVar& parameters);
    static void setMinigameMaker(MinigameMaker maker);
    static Kesh::SmartPtr<Kesh::Dialog> makeMinigame(const Kesh::utf8string& name, const Kesh::LuaVar& parameters);
};
