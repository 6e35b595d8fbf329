#include "dialogs/map_overlay.h"

#include "script/lua_binding.h"

MapOverlay::MapOverlay() { setLuaClass("MapOverlay"); }

void MapOverlay::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "MapOverlay", "DialogEx");
}
