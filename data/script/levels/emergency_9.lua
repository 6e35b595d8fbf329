-- The department's ninth story day (day 13 of episode 5, run after the
-- room's script): ten patients, three crashes among them, and waiting
-- patients lose a heart every 2 s. The day's story challenge asks that
-- nobody be checked out with two hearts or fewer.
shift {
    patients = {
        { 1000, "crash" }, { 12500, "cut" }, { 6500, "burn" }, { 8000, "wrist" }, { 12500, "crash" },
        { 12500, "fracture" }, { 6500, "burn" }, { 8000, "cut" }, { 6500, "crash" }, { 12500, "fracture" },
    },
    heartDropTime = 2000,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "crash" },
}
