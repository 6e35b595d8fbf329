#include "game/world/challenges/products/broken_tray_challenge.h"

#include "script/lua_binding.h"

BrokenTrayChallenge::BrokenTrayChallenge() { setLuaClass("BrokenTrayChallenge"); }

void BrokenTrayChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "BrokenTrayChallenge", "Challenge");
}
