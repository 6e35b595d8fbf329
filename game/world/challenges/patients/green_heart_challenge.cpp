/*
 * Counts the hearts of each quick treatment bonus toward the goal, so a bonus of three hearts adds
 * three.
 */
#include "game/world/challenges/patients/green_heart_challenge.h"

#include "script/lua_binding.h"

using namespace Kesh;

GreenHeartChallenge::GreenHeartChallenge() { setLuaClass("GreenHeartChallenge"); }

void GreenHeartChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "GreenHeartChallenge", "Challenge");
}

void GreenHeartChallenge::onQuickTreatmentBonus(Patient*, int hearts) { count(hearts); }
