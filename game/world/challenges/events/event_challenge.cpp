#include "game/world/challenges/events/event_challenge.h"

#include "script/lua_binding.h"

using namespace Kesh;

EventChallenge::EventChallenge() { setLuaClass("EventChallenge"); }

void EventChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "EventChallenge", "Challenge");
}

void EventChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    if (table.isTable()) table.getFloat("drainEffectFraction", warningFraction_);
}

void EventChallenge::setupEventChallenge(int goal, bool showsProgressEffect, bool failable, bool completedAtShiftEnd) {
    goal_ = goal;
    progressEffect_ = showsProgressEffect;
    failable_ = failable;
    completedAtShiftEnd_ = completedAtShiftEnd;
}
