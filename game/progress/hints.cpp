#include "progress/hints.h"

#include "script/lua_binding.h"

Hints::Hints() { setLuaClass("Hints"); }

void Hints::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::GameNode>(state, "Hints", "GameNode");
}
