-- Episode 4's story day 3 in the physiotherapy department (day 4 of the
-- episode, run after the room's script, script/rooms/physio2.lua):
-- nine patients; a waiting patient loses a heart every 2.4 s.
shift {
    patients = {
        { 1000, "shoulder" }, { 4000, "back" }, { 4000, "ankle" }, { 6900, "knee" }, { 4000, "athlete" },
        { 7500, "back" }, { 4000, "ankle" }, { 6900, "shoulder" }, { 4000, "knee" },
    },
    heartDropTime = 2400,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "shoulder" },
}
