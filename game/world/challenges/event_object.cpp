#include "game/world/challenges/event_object.h"

#include "script/lua_binding.h"

EventObject::EventObject() { setLuaClass("EventObject"); }

void EventObject::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Object>(state, "EventObject", "Object");
}
