#pragma once
// EntertainSameStationAsHeroXTimesChallenge: counts the patients entertained
// while the heroine stands closer than 64 pixels to the work position of
// the station the patient is assigned to (a patient without a station
// counts nothing). Completed at the goal, never at the shift's end.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class EntertainSameStationAsHeroXTimesChallenge : public Challenge {
public:
    static constexpr float kNear = 64.0f;

    EntertainSameStationAsHeroXTimesChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onEntertainedAt(Object* station) override;
    bool isCompletedAtShiftEnd() override { return false; }
    bool completesWhenGoalReached() override { return true; }
};
