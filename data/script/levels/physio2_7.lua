-- Episode 4's story day 7 in the physiotherapy department (day 10 of the
-- episode, run after the room's script, script/rooms/physio2.lua):
-- the first elbows: her arm curled at the weights (the dot drawn down, round
-- and up along the U); ten patients; a waiting patient loses a heart every
-- 2.1 s.
shift {
    patients = {
        { 1000, "elbow" }, { 5200, "back" }, { 4600, "knee" }, { 4600, "elbow" }, { 5200, "hip" },
        { 7200, "shoulder" }, { 4600, "elbow" }, { 5200, "ankle" }, { 7800, "back" }, { 4600, "knee" },
    },
    heartDropTime = 2300,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "elbow" },
}
