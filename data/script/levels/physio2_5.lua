-- Episode 4's story day 5 in the physiotherapy department (day 7 of the
-- episode, run after the room's script, script/rooms/physio2.lua):
-- ten patients; a waiting patient loses a heart every 2.3 s.
shift {
    patients = {
        { 1000, "knee" }, { 4400, "hip" }, { 6900, "shoulder" }, { 4400, "ankle" }, { 7500, "back" },
        { 4400, "athlete" }, { 8100, "hip" }, { 6900, "knee" }, { 4400, "back" }, { 4400, "shoulder" },
    },
    heartDropTime = 2300,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "knee" },
}
