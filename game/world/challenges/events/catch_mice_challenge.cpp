#include "game/world/challenges/events/catch_mice_challenge.h"

#include "script/lua_binding.h"

CatchMiceChallenge::CatchMiceChallenge() { setLuaClass("CatchMiceChallenge"); }

void CatchMiceChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "CatchMiceChallenge", "Challenge");
}
