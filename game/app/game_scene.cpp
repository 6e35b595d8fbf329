/*
 * Sets GameScene's Lua class name and declares it derived from "SceneEx".
 */
#include "app/game_scene.h"

#include "script/lua_binding.h"

GameScene::GameScene() { setLuaClass("GameScene"); }

void GameScene::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SceneEx>(state, "GameScene", "SceneEx");
}
