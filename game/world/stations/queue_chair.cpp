#include "game/world/stations/queue_chair.h"

#include "script/lua_binding.h"

QueueChair::QueueChair() { setLuaClass("QueueChair"); }

void QueueChair::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Station>(state, "QueueChair", "Station");
}
