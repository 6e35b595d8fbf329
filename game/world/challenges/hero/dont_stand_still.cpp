#include "game/world/challenges/hero/dont_stand_still.h"

#include "script/lua_binding.h"

DontStandStill::DontStandStill() { setLuaClass("DontStandStill"); }

void DontStandStill::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "DontStandStill", "Challenge");
}
