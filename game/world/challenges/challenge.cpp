#include "game/world/challenges/challenge.h"

#include "script/lua_binding.h"

Challenge::Challenge() { setLuaClass("Challenge"); }

void Challenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "Challenge", "LuaObject");
}
