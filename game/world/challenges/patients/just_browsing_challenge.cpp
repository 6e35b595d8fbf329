#include "game/world/challenges/patients/just_browsing_challenge.h"

#include "script/lua_binding.h"

JustBrowsingChallenge::JustBrowsingChallenge() { setLuaClass("JustBrowsingChallenge"); }

void JustBrowsingChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "JustBrowsingChallenge", "Challenge");
}
