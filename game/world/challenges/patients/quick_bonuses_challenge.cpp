#include "game/world/challenges/patients/quick_bonuses_challenge.h"

#include "script/lua_binding.h"

QuickBonusesChallenge::QuickBonusesChallenge() { setLuaClass("QuickBonusesChallenge"); }

void QuickBonusesChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "QuickBonusesChallenge", "Challenge");
}
