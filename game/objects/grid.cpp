/*
 * Each Grid is tagged with the Lua class "Grid", which is registered as derived from "Sprite".
 */
#include "objects/grid.h"

#include "script/lua_binding.h"

Grid::Grid() { setLuaClass("Grid"); }

void Grid::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::Sprite>(state, "Grid", "Sprite");
}
