#include "objects/object.h"

#include "script/lua_binding.h"

Object::Object() { setLuaClass("Object"); }

void Object::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SpriteExt>(state, "Object", "SpriteExt");
}
