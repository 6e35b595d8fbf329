-- The department's fifth story day (day 7 of episode 3, run after the
-- room's script): eight patients three and a half seconds apart, two
-- athletes and two ankles among them; a waiting patient loses a heart
-- every 2.4 seconds.
shift {
    patients = {
        { 1000, "knee" }, { 3500, "athlete" }, { 3500, "back" }, { 3500, "shoulder" }, { 3500, "ankle" },
        { 3500, "athlete" }, { 3500, "back" }, { 3500, "ankle" },
    },
    heartDropTime = 2400,
    easier = { patience = 500 },
    harder = { patience = -250, first = "ankle" },
}
