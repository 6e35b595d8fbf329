#pragma once
// SpecialistChallenge: fails when a character whose Lua field "specialist"
// is true starts to drool. Won at the shift's end unless it failed.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class SpecialistChallenge : public Challenge {
public:
    SpecialistChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onCharacterStateChanged(Character* character, const Kesh::utf8string& state,
                                 const Kesh::utf8string& old) override;
    bool isCompletedAtShiftEnd() override { return true; }
};
