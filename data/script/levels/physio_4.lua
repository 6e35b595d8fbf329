-- The department's fourth story day (day 6 of episode 3, run after the
-- room's script): all five kinds of patient, seven of them three and a
-- half seconds apart; a waiting patient loses a heart every two and a half
-- seconds.
shift {
    patients = {
        { 1000, "knee" }, { 3500, "ankle" }, { 3500, "back" }, { 3500, "athlete" }, { 3500, "shoulder" },
        { 3500, "ankle" }, { 3500, "knee" },
    },
    heartDropTime = 2500,
    easier = { patience = 500 },
    harder = { patience = -250, first = "knee" },
}
