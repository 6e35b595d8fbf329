/*
 * Counts entertained patients against the names read from "ids" during setup, adding one for each
 * matching entry.
 */
#include "game/world/challenges/patients/entertain_x_patients_challenge.h"

#include "game/world/characters/patient.h"
#include "script/lua_binding.h"

using namespace Kesh;

EntertainXPatientsChallenge::EntertainXPatientsChallenge() { setLuaClass("EntertainXPatientsChallenge"); }

void EntertainXPatientsChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "EntertainXPatientsChallenge", "Challenge");
}

void EntertainXPatientsChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    ids_ = readNames(table, "ids");
}

void EntertainXPatientsChallenge::onPatientEntertained(Patient* patient) {
    // A null patient gets an empty type, and the patient check below then lets it match only empty
    // entries.
    const utf8string type = patient ? patient->getTraits() : utf8string();
    // Each match counts on its own: with ids {"", "X"}, a patient of type X adds two.
    for (const utf8string& id : ids_)
        if (id.empty() || (patient && id == type)) count(1);
}
