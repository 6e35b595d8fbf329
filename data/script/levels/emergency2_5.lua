-- Episode 6's story day 5 in the emergency department (day 7 of the
-- episode, run after the room's script, script/rooms/emergency2.lua):
-- thirteen patients of all the department's kinds, a second burn, a broken
-- arm, a cut and another broken arm last; a waiting patient loses a heart
-- every 1.8 s.
shift {
    patients = {
        { 1000, "sprain" }, { 3500, "cut" }, { 3500, "wrist" }, { 4000, "burn" }, { 3500, "fracture" },
        { 4000, "sprain" }, { 4000, "crash" }, { 4000, "wrist" }, { 3500, "cut" }, { 5000, "burn" },
        { 3500, "fracture" }, { 6000, "cut" }, { 13000, "fracture" },
    },
    heartDropTime = 1800,
    easier = { patience = 500 },
    harder = { patience = -250, first = "fracture" },
}
