#pragma once
// NoEmptySeatsChallenge: counts the patients who enter the waiting queue and
// fill its last free place (the level's entrance queue station; a level
// without one, or one without a queue, counts nothing).

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class NoEmptySeatsChallenge : public Challenge {
public:
    NoEmptySeatsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onPatientEnteredQueue(Patient* patient) override;
};
