#include "sprites/type_label.h"

#include "script/lua_binding.h"

TypeLabel::TypeLabel() { setLuaClass("TypeLabel"); }

void TypeLabel::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::Label>(state, "TypeLabel", "Label");
}
