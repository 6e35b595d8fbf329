#include "game/world/stations/queue_station.h"

#include "script/lua_binding.h"

QueueStation::QueueStation() { setLuaClass("QueueStation"); }

void QueueStation::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Station>(state, "QueueStation", "Station");
}
