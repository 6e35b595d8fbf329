#pragma once
// DontUseXSameProductsInARowChallenge: fails when the heroine begins two
// treatment steps that take products and have the same name one after the
// other (steps without products in between do not count). Won at the shift's
// end unless it failed; shows no bar.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class DontUseXSameProductsInARowChallenge : public Challenge {
public:
    DontUseXSameProductsInARowChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onTreatmentStarted(Patient* patient) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool showsBar() override { return false; }
    bool showsProgressEffect() override { return false; }

private:
    Kesh::utf8string lastStep_;
};
