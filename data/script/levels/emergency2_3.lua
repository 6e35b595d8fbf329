-- Episode 6's story day 3 in the emergency department (day 4 of the
-- episode, run after the room's script, script/rooms/emergency2.lua):
-- eleven patients of all the department's kinds, a second burn and a
-- broken arm last; a waiting patient loses a heart every 2 s.
shift {
    patients = {
        { 1000, "sprain" }, { 3500, "cut" }, { 3500, "wrist" }, { 4000, "burn" }, { 3500, "fracture" },
        { 4000, "sprain" }, { 4000, "crash" }, { 4000, "wrist" }, { 3500, "cut" }, { 5000, "burn" },
        { 3500, "fracture" },
    },
    heartDropTime = 2000,
    easier = { patience = 500 },
    harder = { patience = -250, first = "fracture" },
}
