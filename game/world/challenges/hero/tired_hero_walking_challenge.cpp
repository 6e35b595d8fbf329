#include "game/world/challenges/hero/tired_hero_walking_challenge.h"

#include "script/lua_binding.h"

TiredHeroWalkingChallenge::TiredHeroWalkingChallenge() { setLuaClass("TiredHeroWalkingChallenge"); }

void TiredHeroWalkingChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "TiredHeroWalkingChallenge", "Challenge");
}
