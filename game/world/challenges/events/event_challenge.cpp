#include "game/world/challenges/events/event_challenge.h"

#include "script/lua_binding.h"

EventChallenge::EventChallenge() { setLuaClass("EventChallenge"); }

void EventChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "EventChallenge", "Challenge");
}
