/*
 * Registers Area as a Lua class with no fields of its own.
 */
#include "levels/area.h"

#include "script/lua_binding.h"

Area::Area() { setLuaClass("Area"); }

void Area::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "Area", "LuaObject");
}
