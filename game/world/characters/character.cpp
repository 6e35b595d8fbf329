#include "game/world/characters/character.h"

#include "geometry/anchor.h"
#include "script/lua_binding.h"

Character::Character() { setLuaClass("Character"); }

void Character::registerLuaClass(Kesh::LuaState* state) {
    const Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<Object>(state, "Character", "Object");
    if (cls.isTable()) Kesh::LuaClassBinder<Character>(state, cls).property("state", &Character::getState, &Character::setState);
}

void Character::onFloorChanged(int) {
    Kesh::AnchorPoint anchor;
    anchor.mode = Kesh::AnchorCustom;
    anchor.point = Kesh::PointF(getWidth() * 0.5f, getFloor() + getHeight());
    setAnchor(anchor);
}
