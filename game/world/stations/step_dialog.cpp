/*
 * Holds one process-wide minigame maker, installed through setMinigameMaker; makeMinigame forwards
 * name and parameters to it, and returns null while none is set.
 */
#include "game/world/stations/step_dialog.h"

#include "scenes/dialog.h"

namespace {

StepDialog::MinigameMaker minigameMaker = nullptr;

}  // namespace

StepDialog::~StepDialog() = default;

void StepDialog::setMinigameMaker(MinigameMaker maker) { minigameMaker = maker; }

Kesh::SmartPtr<Kesh::Dialog> StepDialog::makeMinigame(const Kesh::utf8string& name, const Kesh::LuaVar& parameters) {
    return minigameMaker ? minigameMaker(name, parameters) : nullptr;
}
