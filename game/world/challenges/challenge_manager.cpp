#include "game/world/challenges/challenge_manager.h"

#include "script/lua_binding.h"

ChallengeManager::ChallengeManager() { setLuaClass("ChallengeManager"); }

void ChallengeManager::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "ChallengeManager", "LuaObject");
}
