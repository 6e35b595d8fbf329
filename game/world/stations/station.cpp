#include "game/world/stations/station.h"

#include "script/lua_binding.h"

Station::Station() { setLuaClass("Station"); }

void Station::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Object>(state, "Station", "Object");
}
