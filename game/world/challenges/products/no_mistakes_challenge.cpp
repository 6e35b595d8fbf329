#include "game/world/challenges/products/no_mistakes_challenge.h"

#include "script/lua_binding.h"

NoMistakesChallenge::NoMistakesChallenge() { setLuaClass("NoMistakesChallenge"); }

void NoMistakesChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "NoMistakesChallenge", "Challenge");
}
