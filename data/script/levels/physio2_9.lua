-- Episode 4's story day 9 in the physiotherapy department (day 13 of the
-- episode, run after the room's script, script/rooms/physio2.lua):
-- eleven patients, the hips and elbows one after another; a waiting patient
-- loses a heart every 2.1 s.
shift {
    patients = {
        { 1000, "hip" }, { 4600, "elbow" }, { 5200, "knee" }, { 7200, "hip" }, { 4600, "elbow" }, { 5200, "ankle" },
        { 7800, "shoulder" }, { 4600, "hip" }, { 5200, "elbow" }, { 7800, "back" }, { 4600, "knee" },
    },
    heartDropTime = 2100,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "hip" },
}
