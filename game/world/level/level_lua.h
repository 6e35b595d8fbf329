#pragma once
// The binding of the levels' script members as methods: the wrapper calls
// them only for a live receiver of their class, so that a script holding
// the table of a destroyed object (a level, an area) gets nil back and
// never reaches it.

#include <functional>

#include "script/lua_binding.h"

namespace LevelLua {

// Stores fn under name in table (a class table, or its "__getters" or
// "__setters").
template <typename F>
void bindMethod(Kesh::LuaState* state, const Kesh::LuaVar& table, const char* name, F fn) {
    Kesh::pushLuaFunction(state, std::function{fn}, true);
    Kesh::LuaTableRef(table, Kesh::LuaVar(state, name)).setFromStackTop();
}

}  // namespace LevelLua
