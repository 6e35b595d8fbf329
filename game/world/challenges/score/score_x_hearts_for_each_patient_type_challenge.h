#pragma once
// ScoreXHeartsForEachPatientTypeChallenge: asks for a checkout with at least
// "numHearts" hearts of every patient type the level sends (the keys of the
// level's "patientChances" with a chance above 0, read at setup; a level
// without them has none). Its goal is the number of those types; every good
// checkout counts, and it is completed once each type had one.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class ScoreXHeartsForEachPatientTypeChallenge : public Challenge {
public:
    ScoreXHeartsForEachPatientTypeChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    void onPatientCheckedOut(Patient* patient) override;

    const Kesh::KeshVector<Kesh::utf8string>& getRemainingTypes() const { return remainingTypes_; }
    int getHeartMinimum() const { return heartMinimum_; }

private:
    Kesh::KeshVector<Kesh::utf8string> remainingTypes_;
    int heartMinimum_ = 0;
};
