/*
 * Implements the event-driven challenge by storing the setup's warning share and the script's goal
 * and flags, then turning reported shares into whole progress.
 */
#include "game/world/challenges/events/event_challenge.h"

#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"
#include "script/lua_binding.h"

using namespace Kesh;

EventChallenge::EventChallenge() { setLuaClass("EventChallenge"); }

void EventChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "EventChallenge", "Challenge");
}

void EventChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    // Taken only when the value is a number; otherwise it stays 0.
    if (table.isTable()) table.getFloat("drainEffectFraction", warningFraction_);
}

void EventChallenge::setupEventChallenge(int goal, bool showsProgressEffect, bool failable, bool completedAtShiftEnd) {
    goal_ = goal;
    progressEffect_ = showsProgressEffect;
    failable_ = failable;
    completedAtShiftEnd_ = completedAtShiftEnd;
}

void EventChallenge::onEventProgress(float fraction) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // Shares reported while the level cannot be played, or without a game level, are dropped.
    if (!level || !level->canPlay()) return;
    // A script's share may be anything: the product is brought into the int
    // range (NaN counts as 0).
    setProgress(WholeNumbers::fromNumber(double(goal_) * double(fraction)));
}
