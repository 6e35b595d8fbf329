/*
 * Builds the trophy object, which takes clicks, and registers its Lua class as derived from
 * Object.
 */
#include "game/scenes/trophy_object.h"

#include "script/lua_binding.h"

TrophyObject::TrophyObject() {
    setLuaClass("TrophyObject");
    setClickable(true);
}

void TrophyObject::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Object>(state, "TrophyObject", "Object");
}
