#include "game/world/stations/station.h"

#include "game/world/characters/character.h"
#include "script/lua_binding.h"

Station::Station() { setLuaClass("Station"); }

void Station::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Object>(state, "Station", "Object");
}

void Station::leave(Character* character) {
    if (character && character->getStation() == this) character->clearStation(this);
}
