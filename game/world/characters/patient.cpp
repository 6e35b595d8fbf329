#include "game/world/characters/patient.h"

#include "game/world/stations/disease.h"
#include "script/lua_binding.h"

Patient::Patient() { setLuaClass("Patient"); }

void Patient::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Character>(state, "Patient", "Character");
}
