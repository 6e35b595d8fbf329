#pragma once
// Patients the timed kinds keep track of, watched and not held: a patient
// that is destroyed, taken out of the level or on its way out ("leaving",
// "leavingOnEnter") is dropped, so that a newcomer made at its old address
// is somebody else and one that left unserved stops counting. Each entry
// carries a value of the kind's own (a time).

#include <algorithm>
#include <utility>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "game/world/characters/patient.h"

template <typename Value>
class WatchedPatients {
public:
    struct Entry {
        Kesh::WeakRef<Patient> patient;
        Value value;
    };

    // The entry of the patient (present), else null.
    Entry* find(const Patient* patient) {
        for (Entry& entry : entries_)
            if (patient && entry.patient.alive() && entry.patient.getUnchecked() == patient) return &entry;
        return nullptr;
    }
    // A new entry for the patient, or its entry given the new value.
    void set(Patient* patient, Value value) {
        if (!patient) return;
        if (Entry* entry = find(patient))
            entry->value = std::move(value);
        else
            entries_.pushBack(Entry{patient, std::move(value)});
    }
    void erase(const Patient* patient) {
        for (int i = 0; i < entries_.size(); ++i)
            if (entries_[i].patient.alive() && entries_[i].patient.getUnchecked() == patient) {
                entries_.erase(i);
                return;
            }
    }
    // Drops the patients that are gone; then the rest, in order.
    Kesh::KeshVector<Entry>& present() {
        for (int i = entries_.size() - 1; i >= 0; --i)
            if (isGone(entries_[i].patient)) entries_.erase(i);
        return entries_;
    }
    int size() const { return entries_.size(); }

    static bool isGone(const Kesh::WeakRef<Patient>& ref) {
        if (!ref.alive()) return true;
        const Patient* patient = ref.getUnchecked();
        return patient->isObsolete() || patient->getState() == CharacterState::kLeaving ||
               patient->getState() == CharacterState::kLeavingOnEnter;
    }

private:
    Kesh::KeshVector<Entry> entries_;
};
