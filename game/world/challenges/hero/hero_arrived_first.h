#pragma once
// HeroArrivedFirst: counts the patients sent to a work station at which the
// heroine is already waiting (she came first and waits for the patient
// still on the way, or stands on the station's work target).

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class HeroArrivedFirst : public Challenge {
public:
    HeroArrivedFirst();
    static void registerLuaClass(Kesh::LuaState* state);

    void onPatientAssigned(Station* station) override;
};
