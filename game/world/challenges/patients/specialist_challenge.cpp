#include "game/world/challenges/patients/specialist_challenge.h"

#include "script/lua_binding.h"

SpecialistChallenge::SpecialistChallenge() { setLuaClass("SpecialistChallenge"); }

void SpecialistChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "SpecialistChallenge", "Challenge");
}
