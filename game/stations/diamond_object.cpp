/*
 * Gives DiamondObject its Lua class name and registers it under "Object".
 */
#include "stations/diamond_object.h"

#include "script/lua_binding.h"

DiamondObject::DiamondObject() { setLuaClass("DiamondObject"); }

void DiamondObject::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Object>(state, "DiamondObject", "Object");
}
