#include "game/world/stations/disease.h"

#include "script/lua_binding.h"

Disease::Disease() { setLuaClass("Disease"); }

void Disease::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "Disease", "LuaObject");
}
