#pragma once
// JustBrowsingChallenge: counts the patients sent to the station named by
// "id".

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class JustBrowsingChallenge : public Challenge {
public:
    JustBrowsingChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onPatientAssigned(Station* station) override;
};
