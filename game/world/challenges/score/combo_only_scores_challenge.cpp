#include "game/world/challenges/score/combo_only_scores_challenge.h"

#include "script/lua_binding.h"

ComboOnlyScoresChallenge::ComboOnlyScoresChallenge() { setLuaClass("ComboOnlyScoresChallenge"); }

void ComboOnlyScoresChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "ComboOnlyScoresChallenge", "Challenge");
}
