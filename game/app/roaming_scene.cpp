#include "app/roaming_scene.h"

#include "script/lua_binding.h"

RoamingScene::RoamingScene() { setLuaClass("RoamingScene"); }

void RoamingScene::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SceneEx>(state, "RoamingScene", "SceneEx");
}
