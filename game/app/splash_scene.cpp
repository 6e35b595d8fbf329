/*
 * Sets the Lua class name "SplashScene" and registers that class under "SceneEx" in Lua.
 */
#include "app/splash_scene.h"

#include "script/lua_binding.h"

SplashScene::SplashScene() { setLuaClass("SplashScene"); }

void SplashScene::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SceneEx>(state, "SplashScene", "SceneEx");
}
