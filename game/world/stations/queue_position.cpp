#include "game/world/stations/queue_position.h"

#include "script/lua_binding.h"

QueuePosition::QueuePosition() { setLuaClass("QueuePosition"); }

void QueuePosition::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "QueuePosition", "LuaObject");
}
