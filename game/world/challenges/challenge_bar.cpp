#include "game/world/challenges/challenge_bar.h"

#include "script/lua_binding.h"

ChallengeBar::ChallengeBar() { setLuaClass("ChallengeBar"); }

void ChallengeBar::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::Sprite>(state, "ChallengeBar", "Sprite");
}
