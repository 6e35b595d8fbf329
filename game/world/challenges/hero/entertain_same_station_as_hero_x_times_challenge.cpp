/*
 * Counts an entertainment when the heroine stands within kNear of the station's work position.
 */
#include "game/world/challenges/hero/entertain_same_station_as_hero_x_times_challenge.h"

#include "game/world/challenges/hero/heroine.h"
#include "game/world/objects/object.h"
#include "script/lua_binding.h"

using namespace Kesh;

EntertainSameStationAsHeroXTimesChallenge::EntertainSameStationAsHeroXTimesChallenge() {
    setLuaClass("EntertainSameStationAsHeroXTimesChallenge");
}

void EntertainSameStationAsHeroXTimesChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "EntertainSameStationAsHeroXTimesChallenge", "Challenge");
}

void EntertainSameStationAsHeroXTimesChallenge::onEntertainedAt(Object* station) {
    Object* hero = Heroine::get();
    if (!station || !hero) return;
    const PointF work = station->getWorkPosition();
    const PointF& at = hero->positionRef();
    const float dx = work.x - at.x, dy = work.y - at.y;
    // Squared distances avoid a square root. For example, dx 30 and dy 50 give 3400, below 4096,
    // so it counts; dx 40 and dy 50 give 4100, which does not.
    if (dx * dx + dy * dy < kNear * kNear) count(1);
}
