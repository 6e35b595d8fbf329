#pragma once
// The patient treated last, for the kinds that forbid treating the same one
// twice in a row. Watched, not held: once that patient is gone it matches
// nobody, so a newcomer made at its old address is somebody else.

#include "core/object_model.h"
#include "game/world/characters/patient.h"

class LastPatient {
public:
    // Whether patient is the last one (alive); it becomes the last one.
    bool replace(Patient* patient) {
        const bool same = patient && last_.alive() && last_.getUnchecked() == patient;
        last_ = patient;
        return same;
    }

private:
    Kesh::WeakRef<Patient> last_;
};
