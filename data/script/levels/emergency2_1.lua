-- Episode 6's story day 1 in the emergency department (day 1 of the
-- episode, run after the room's script, script/rooms/emergency2.lua): nine
-- patients of all the department's kinds, the first sprained ankles among
-- them, whose balloon asks at the stretcher for a gauze pad; a wrist's
-- splint and gauze and an ankle's gauze come turn about. A waiting patient
-- loses a heart every 2.2 s.
shift {
    patients = {
        { 1000, "sprain" }, { 3500, "cut" }, { 3500, "wrist" }, { 4000, "burn" }, { 3500, "fracture" },
        { 4000, "sprain" }, { 4000, "crash" }, { 4000, "wrist" }, { 3500, "cut" },
    },
    heartDropTime = 2200,
    easier = { patience = 500 },
    harder = { patience = -250, first = "cut" },
}
