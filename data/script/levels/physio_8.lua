-- The department's eighth story day (day 12 of episode 3, run after the
-- room's script): nine patients, three and a half seconds apart; a waiting
-- patient loses a heart every 2.2 seconds.
shift {
    patients = {
        { 1000, "ankle" }, { 3500, "neck" }, { 3500, "knee" }, { 3500, "athlete" }, { 3500, "shoulder" },
        { 3500, "neck" }, { 3500, "back" }, { 3500, "ankle" }, { 3500, "athlete" },
    },
    heartDropTime = 2200,
    easier = { patience = 500 },
    harder = { patience = -250, first = "athlete" },
}
