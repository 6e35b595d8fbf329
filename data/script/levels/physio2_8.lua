-- Episode 4's story day 8 in the physiotherapy department (day 12 of the
-- episode, run after the room's script, script/rooms/physio2.lua):
-- eleven patients, two hips, two elbows and two ankles among them; a
-- waiting patient loses a heart every 2.2 s.
shift {
    patients = {
        { 1000, "hip" }, { 4600, "knee" }, { 5200, "elbow" }, { 7200, "back" }, { 4600, "ankle" }, { 5200, "hip" },
        { 7800, "shoulder" }, { 4600, "elbow" }, { 5200, "knee" }, { 7800, "ankle" }, { 4600, "back" },
    },
    heartDropTime = 2200,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "hip" },
}
