/*
 * Adds the hearts of each finished minigame whose name matches id_. An empty id_ takes every
 * minigame.
 */
#include "game/world/challenges/patients/mini_game_score_challenge.h"

#include "script/lua_binding.h"

using namespace Kesh;

MiniGameScoreChallenge::MiniGameScoreChallenge() { setLuaClass("MiniGameScoreChallenge"); }

void MiniGameScoreChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "MiniGameScoreChallenge", "Challenge");
}

void MiniGameScoreChallenge::onMinigameFinished(const utf8string& minigame, int hearts) {
    if (id_.empty() || id_ == minigame) count(hearts);
}
