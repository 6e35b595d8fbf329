// The script side of TypeLabel: the Lua class "TypeLabel" on "Label".

#include "game/sprites/type_label.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

void TypeLabel::registerLuaClass(Kesh::LuaState* state) {
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<Kesh::Label>(state, "TypeLabel", "Label");
    bindLuaApi(state, cls);
}

void TypeLabel::bindLuaApi(Kesh::LuaState* state, const Kesh::LuaVar& classTable) {
    Kesh::LuaClassBinder<TypeLabel>(state, classTable)
        .property("characterIndex", &TypeLabel::getCharacterIndex, &TypeLabel::setCharacterIndex);
}
