#include "objects/object.h"

#include "script/lua_binding.h"

Object::Object() { setLuaClass("Object"); }

void Object::registerLuaClass(Kesh::LuaState* state) {
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<SpriteExt>(state, "Object", "SpriteExt");
    // The default of the "onClick" callback: the object's own answer.
    Kesh::LuaClassBinder<Object>(state, cls).method("onClick", [](Object* self) { return self && self->onClick(); });
}
