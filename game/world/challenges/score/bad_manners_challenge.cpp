#include "game/world/challenges/score/bad_manners_challenge.h"

#include "script/lua_binding.h"

BadMannersChallenge::BadMannersChallenge() { setLuaClass("BadMannersChallenge"); }

void BadMannersChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "BadMannersChallenge", "Challenge");
}
