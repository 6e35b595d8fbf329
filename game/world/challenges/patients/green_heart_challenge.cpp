#include "game/world/challenges/patients/green_heart_challenge.h"

#include "script/lua_binding.h"

GreenHeartChallenge::GreenHeartChallenge() { setLuaClass("GreenHeartChallenge"); }

void GreenHeartChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "GreenHeartChallenge", "Challenge");
}
