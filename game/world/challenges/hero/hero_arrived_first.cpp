#include "game/world/challenges/hero/hero_arrived_first.h"

#include "script/lua_binding.h"

HeroArrivedFirst::HeroArrivedFirst() { setLuaClass("HeroArrivedFirst"); }

void HeroArrivedFirst::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "HeroArrivedFirst", "Challenge");
}
