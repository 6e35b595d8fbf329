#include "game/world/stations/queue.h"

#include "script/lua_binding.h"

Queue::Queue() { setLuaClass("Queue"); }

void Queue::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "Queue", "LuaObject");
}
