#include "sprites/sprite_ext.h"

#include "script/lua_binding.h"

SpriteExt::SpriteExt() { setLuaClass("SpriteExt"); }

void SpriteExt::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::Sprite>(state, "SpriteExt", "Sprite");
}
