-- Episode 6's story day 4 in the emergency department (day 6 of the
-- episode, run after the room's script, script/rooms/emergency2.lua):
-- twelve patients of all the department's kinds, a second burn, a broken
-- arm and a cut last; a waiting patient loses a heart every 1.9 s.
shift {
    patients = {
        { 1000, "sprain" }, { 3500, "cut" }, { 3500, "wrist" }, { 4000, "burn" }, { 3500, "fracture" },
        { 4000, "sprain" }, { 4000, "crash" }, { 4000, "wrist" }, { 3500, "cut" }, { 5000, "burn" },
        { 3500, "fracture" }, { 6000, "cut" },
    },
    heartDropTime = 1900,
    easier = { patience = 500 },
    harder = { patience = -250, first = "cut" },
}
