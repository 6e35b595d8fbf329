#include "game/world/stations/queue_gurney.h"

#include "script/lua_binding.h"

QueueGurney::QueueGurney() { setLuaClass("QueueGurney"); }

void QueueGurney::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<QueueChair>(state, "QueueGurney", "QueueChair");
}
