/*
 * Counts one for each patient assigned to the station whose name exactly equals id_.
 */
#include "game/world/challenges/patients/just_browsing_challenge.h"

#include "game/world/stations/station.h"
#include "script/lua_binding.h"

using namespace Kesh;

JustBrowsingChallenge::JustBrowsingChallenge() { setLuaClass("JustBrowsingChallenge"); }

void JustBrowsingChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "JustBrowsingChallenge", "Challenge");
}

void JustBrowsingChallenge::onPatientAssigned(Station* station) {
    // A null station counts nothing.
    if (station && station->getName() == id_) count(1);
}
