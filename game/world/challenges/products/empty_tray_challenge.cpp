#include "game/world/challenges/products/empty_tray_challenge.h"

#include "script/lua_binding.h"

EmptyTrayChallenge::EmptyTrayChallenge() { setLuaClass("EmptyTrayChallenge"); }

void EmptyTrayChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "EmptyTrayChallenge", "Challenge");
}
