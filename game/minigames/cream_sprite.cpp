#include "game/minigames/cream_sprite.h"

#include "script/lua_binding.h"

CreamSprite::CreamSprite() { setLuaClass("CreamSprite"); }

void CreamSprite::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::Sprite>(state, "CreamSprite", "Sprite");
}
