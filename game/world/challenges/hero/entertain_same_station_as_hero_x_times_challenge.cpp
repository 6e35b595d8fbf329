#include "game/world/challenges/hero/entertain_same_station_as_hero_x_times_challenge.h"

#include "script/lua_binding.h"

EntertainSameStationAsHeroXTimesChallenge::EntertainSameStationAsHeroXTimesChallenge() { setLuaClass("EntertainSameStationAsHeroXTimesChallenge"); }

void EntertainSameStationAsHeroXTimesChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "EntertainSameStationAsHeroXTimesChallenge", "Challenge");
}
