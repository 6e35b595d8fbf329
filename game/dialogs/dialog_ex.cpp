#include "dialogs/dialog_ex.h"

#include "script/lua_binding.h"

DialogEx::DialogEx() { setLuaClass("DialogEx"); }

void DialogEx::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::Dialog>(state, "DialogEx", "Dialog");
}
