/*
 * Fails when two treatment steps that take products, started one after the other, have the same
 * name. The current step is reached through the patient's disease.
 */
#include "game/world/challenges/patients/dont_use_x_same_products_in_a_row_challenge.h"

#include "game/world/characters/patient.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/treatment_step.h"
#include "script/lua_binding.h"

using namespace Kesh;

DontUseXSameProductsInARowChallenge::DontUseXSameProductsInARowChallenge() { setLuaClass("DontUseXSameProductsInARowChallenge"); }

void DontUseXSameProductsInARowChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "DontUseXSameProductsInARowChallenge", "Challenge");
}

void DontUseXSameProductsInARowChallenge::onTreatmentStarted(Patient* patient) {
    const std::shared_ptr<Disease>& disease = patient ? patient->getDisease() : nullptr;
    const std::shared_ptr<TreatmentStep> step = disease ? disease->getCurrentStep() : nullptr;
    // Steps without products return before lastStep_ changes, so they do not break a run: step A,
    // a step without products, then A again still fails.
    if (!step || !step->hasProducts()) return;
    if (step->getName() == lastStep_) fail();
    // The name is recorded even after a failure, so A, A, A calls fail twice.
    lastStep_ = step->getName();
}
