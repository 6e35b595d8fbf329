#pragma once
// AlwaysScoreGreenHeartChallenge: fails when a treatment begins too late for
// the quick bonus at one of the stations named in "ids" (an empty name stands
// for every station; a patient without a station matches only that). Won at
// the shift's end unless it failed; shows no bar.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class AlwaysScoreGreenHeartChallenge : public Challenge {
public:
    AlwaysScoreGreenHeartChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    void onTreatmentWithoutQuickBonus(Patient* patient) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool showsBar() override { return false; }
    bool showsProgressEffect() override { return false; }

    const Kesh::KeshVector<Kesh::utf8string>& getIds() const { return ids_; }

private:
    Kesh::KeshVector<Kesh::utf8string> ids_;
};
