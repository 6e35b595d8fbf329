-- Episode 4's story day 1 in the physiotherapy department (day 1 of the
-- episode, run after the room's script, script/rooms/physio2.lua):
-- the department's five kinds of patient, eight of them; a waiting patient
-- loses a heart every 2.4 s.
shift {
    patients = {
        { 1000, "back" }, { 3500, "knee" }, { 3500, "shoulder" }, { 3500, "ankle" }, { 6000, "knee" },
        { 3500, "athlete" }, { 6500, "back" }, { 3500, "shoulder" },
    },
    heartDropTime = 2400,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "back" },
}
