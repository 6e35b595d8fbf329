/*
 * Sets the Lua class name "TrophyScene" and registers that class under "SceneEx" in Lua.
 */
#include "app/trophy_scene.h"

#include "script/lua_binding.h"

TrophyScene::TrophyScene() { setLuaClass("TrophyScene"); }

void TrophyScene::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SceneEx>(state, "TrophyScene", "SceneEx");
}
