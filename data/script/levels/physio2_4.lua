-- Episode 4's story day 4 in the physiotherapy department (day 6 of the
-- episode, run after the room's script, script/rooms/physio2.lua):
-- the first hips: her leg swung out on the table (the dot dragged to the
-- right), then the treadmill; nine patients; a waiting patient loses a heart
-- every 2.4 s.
shift {
    patients = {
        { 1000, "hip" }, { 6900, "back" }, { 4400, "shoulder" }, { 4400, "hip" }, { 6900, "knee" },
        { 4400, "ankle" }, { 7500, "hip" }, { 6900, "back" }, { 4400, "shoulder" },
    },
    heartDropTime = 2400,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "hip" },
}
