#include "game/world/challenges/event.h"

#include "script/lua_binding.h"

Event::Event() { setLuaClass("Event"); }

void Event::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "Event", "LuaObject");
}
