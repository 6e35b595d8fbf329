-- Episode 4's story day 6 in the physiotherapy department (day 9 of the
-- episode, run after the room's script, script/rooms/physio2.lua):
-- ten patients, the ankles and the hips closer together; a waiting patient
-- loses a heart every 2.3 s.
shift {
    patients = {
        { 1000, "ankle" }, { 7500, "hip" }, { 6900, "back" }, { 4400, "knee" }, { 4400, "ankle" }, { 7500, "hip" },
        { 6900, "shoulder" }, { 4400, "athlete" }, { 8100, "back" }, { 4400, "knee" },
    },
    heartDropTime = 2300,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "ankle" },
}
