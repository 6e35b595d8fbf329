-- Episode 6's story day 2 in the emergency department (day 3 of the
-- episode, run after the room's script, script/rooms/emergency2.lua): ten
-- patients of all the department's kinds, a second burn last; a waiting patient
-- loses a heart every 2.1 s.
shift {
    patients = {
        { 1000, "sprain" }, { 3500, "cut" }, { 3500, "wrist" }, { 4000, "burn" }, { 3500, "fracture" },
        { 4000, "sprain" }, { 4000, "crash" }, { 4000, "wrist" }, { 3500, "cut" }, { 5000, "burn" },
    },
    heartDropTime = 2100,
    easier = { patience = 500 },
    harder = { patience = -250, first = "burn" },
}
