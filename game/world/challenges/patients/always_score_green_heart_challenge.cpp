/*
 * Fails the challenge when a treatment misses its quick bonus at one of the stations read from
 * "ids" during setup.
 */
#include "game/world/challenges/patients/always_score_green_heart_challenge.h"

#include "game/world/characters/patient.h"
#include "game/world/stations/station.h"
#include "script/lua_binding.h"

using namespace Kesh;

AlwaysScoreGreenHeartChallenge::AlwaysScoreGreenHeartChallenge() { setLuaClass("AlwaysScoreGreenHeartChallenge"); }

void AlwaysScoreGreenHeartChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "AlwaysScoreGreenHeartChallenge", "Challenge");
}

void AlwaysScoreGreenHeartChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    ids_ = readNames(table, "ids");
}

void AlwaysScoreGreenHeartChallenge::onTreatmentWithoutQuickBonus(Patient* patient) {
    // A missing patient, or one without a station, leaves station null, so only an empty entry can
    // match it.
    Station* station = patient ? patient->getStation() : nullptr;
    // Each matching entry calls fail again, and an empty entry matches any station.
    for (const utf8string& id : ids_)
        if (id.empty() || (station && id == station->getName())) fail();
}
