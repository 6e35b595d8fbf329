#pragma once
// MiniGameScoreChallenge: counts the hearts minigames reward, of the minigame
// named by "id" (or of every one without an id).

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class MiniGameScoreChallenge : public Challenge {
public:
    MiniGameScoreChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onMinigameFinished(const Kesh::utf8string& minigame, int hearts) override;
};
