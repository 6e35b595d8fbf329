#include "sprites/swipe_sprite.h"

#include "script/lua_binding.h"

SwipeSprite::SwipeSprite() { setLuaClass("SwipeSprite"); }

void SwipeSprite::setup(const Kesh::LuaVar& table) {
    Kesh::Sprite::setup(table);
    iInputListener::setup(table);
}

void SwipeSprite::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::Sprite>(state, "SwipeSprite", "Sprite");
}
