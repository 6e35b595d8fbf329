/*
 * Sets the Lua class name "MapScene" and registers that class under "SceneEx" in Lua.
 */
#include "app/map_scene.h"

#include "script/lua_binding.h"

MapScene::MapScene() { setLuaClass("MapScene"); }

void MapScene::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SceneEx>(state, "MapScene", "SceneEx");
}
