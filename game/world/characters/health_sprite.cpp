#include "game/world/characters/health_sprite.h"

#include "script/lua_binding.h"

HealthSprite::HealthSprite() { setLuaClass("HealthSprite"); }

void HealthSprite::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SpriteExt>(state, "HealthSprite", "SpriteExt");
}
