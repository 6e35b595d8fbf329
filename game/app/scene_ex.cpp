#include "app/scene_ex.h"

#include "script/lua_binding.h"

SceneEx::SceneEx() { setLuaClass("SceneEx"); }

void SceneEx::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::Scene>(state, "SceneEx", "Scene");
}
