/*
 * Sets the goal to the number of patient types the level sends, then counts good checkouts and
 * completes once each type has had one.
 */
#include "game/world/challenges/score/score_x_hearts_for_each_patient_type_challenge.h"

#include "game/world/characters/patient.h"
#include "game/world/level/game_level.h"
#include "script/lua_binding.h"

using namespace Kesh;

ScoreXHeartsForEachPatientTypeChallenge::ScoreXHeartsForEachPatientTypeChallenge() { setLuaClass("ScoreXHeartsForEachPatientTypeChallenge"); }

void ScoreXHeartsForEachPatientTypeChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "ScoreXHeartsForEachPatientTypeChallenge", "Challenge");
}

void ScoreXHeartsForEachPatientTypeChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    if (table.isTable()) table.getInt("numHearts", heartMinimum_);
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // Reads the current level's patientChances, so the level must exist at setup time; without it
    // no types are listed.
    const LuaVar chances = level && level->getLuaTable().isTable() ? level->getLuaTable().get("patientChances") : LuaVar();
    if (chances.isTable())
        for (const LuaVarIterator& entry : chances)
            if (entry.value.toNumber() > 0) remainingTypes_.pushBack(entry.key.toString());
    // Replaces any goal from the table with the number of listed types.
    goal_ = remainingTypes_.size();
}

void ScoreXHeartsForEachPatientTypeChallenge::onPatientCheckedOut(Patient* patient) {
    if (!patient) return;
    if (patient->getHearts() >= heartMinimum_) {
        // Removing a type that is already gone or unlisted changes nothing, yet the checkout still
        // counts. With types A and B, two good A checkouts give progress 2 with B still left.
        remainingTypes_.remove(patient->getTraits());
        count(1);
    }
    // Checked on every non-null checkout, so with no listed types the first checkout completes the
    // challenge.
    if (remainingTypes_.empty()) complete();
}
