#include "game/world/stations/work_station.h"

#include "script/lua_binding.h"

WorkStation::WorkStation() { setLuaClass("WorkStation"); }

void WorkStation::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Station>(state, "WorkStation", "Station");
}
