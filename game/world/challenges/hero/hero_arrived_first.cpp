/*
 * Counts patient assignments to work stations where the heroine is already there.
 */
#include "game/world/challenges/hero/hero_arrived_first.h"

#include "game/world/stations/work_station.h"
#include "script/lua_binding.h"

using namespace Kesh;

HeroArrivedFirst::HeroArrivedFirst() { setLuaClass("HeroArrivedFirst"); }

void HeroArrivedFirst::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "HeroArrivedFirst", "Challenge");
}

void HeroArrivedFirst::onPatientAssigned(Station* station) {
    // A station that is not a WorkStation casts to null and counts nothing.
    auto* work = dynamic_cast<WorkStation*>(station);
    if (work && (work->getHeroArrivedFirst() || work->isHeroAtWorkTarget())) count(1);
}
