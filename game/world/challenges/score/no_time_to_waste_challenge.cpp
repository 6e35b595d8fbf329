#include "game/world/challenges/score/no_time_to_waste_challenge.h"

#include "script/lua_binding.h"

NoTimeToWasteChallenge::NoTimeToWasteChallenge() { setLuaClass("NoTimeToWasteChallenge"); }

void NoTimeToWasteChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "NoTimeToWasteChallenge", "Challenge");
}
