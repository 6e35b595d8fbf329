/*
 * Gives DiamondScene its Lua class name and declares that class as derived from "RoamingScene".
 */
#include "app/diamond_scene.h"

#include "script/lua_binding.h"

DiamondScene::DiamondScene() { setLuaClass("DiamondScene"); }

void DiamondScene::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<RoamingScene>(state, "DiamondScene", "RoamingScene");
}
