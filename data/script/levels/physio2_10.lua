-- Episode 4's story day 10 in the physiotherapy department (day 15, the
-- episode's last, run after the room's script, script/rooms/physio2.lua):
-- twelve patients, three hips and two elbows among them; a waiting patient
-- loses a heart every 2.1 s.
shift {
    patients = {
        { 1000, "knee" }, { 4400, "hip" }, { 6900, "shoulder" }, { 4400, "ankle" }, { 7500, "back" },
        { 4400, "elbow" }, { 8100, "hip" }, { 6900, "knee" }, { 4400, "back" }, { 4400, "elbow" },
        { 5200, "shoulder" }, { 4600, "hip" },
    },
    heartDropTime = 2100,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "knee" },
}
