#include "sprites/threshold_sprite.h"

#include "script/lua_binding.h"

ThresholdSprite::ThresholdSprite() { setLuaClass("ThresholdSprite"); }

void ThresholdSprite::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::Sprite>(state, "ThresholdSprite", "Sprite");
}
