/*
 * Decides whether a checkout run may score by counting the patients who wait at the desk's queue,
 * compared with minPatientInCombo.
 */
#include "game/world/challenges/score/combo_only_scores_challenge.h"

#include "game/world/characters/patient.h"
#include "game/world/stations/checkout_desk.h"
#include "game/world/stations/queue.h"
#include "game/world/stations/queue_position.h"
#include "script/lua_binding.h"

using namespace Kesh;

ComboOnlyScoresChallenge::ComboOnlyScoresChallenge() { setLuaClass("ComboOnlyScoresChallenge"); }

void ComboOnlyScoresChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "ComboOnlyScoresChallenge", "Challenge");
}

void ComboOnlyScoresChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    if (table.isTable()) table.getInt("minPatientInCombo", comboMinimum_);
}

// A null desk or queue leaves waiting at 0, so scoring is then allowed only when comboMinimum_ is
// 0 or less.
bool ComboOnlyScoresChallenge::allowsCheckoutScore(CheckoutDesk* desk) {
    int waiting = 0;
    if (Queue* queue = desk ? desk->getQueue() : nullptr)
        for (const auto& line : queue->getPositions())
            for (const std::shared_ptr<QueuePosition>& position : line) {
                auto* patient = position ? dynamic_cast<Patient*>(position->getCharacter()) : nullptr;
                // Every position of every line is checked; the bool adds 1 only for a Patient in
                // kWaitingAtCheckout. With the minimum at 4, three such patients deny the score.
                waiting += patient && patient->getState() == CharacterState::kWaitingAtCheckout;
            }
    return waiting >= comboMinimum_;
}
