-- The department's sixth story day (day 9 of episode 3, run after the
-- room's script): the first stiff necks come, whose neck the heroine leads
-- up and down on the table (a drag of the dot up its arrow, then down);
-- eight patients 3.5 seconds apart, a heart lost every 2.4 seconds.
shift {
    patients = {
        { 1000, "neck" }, { 3500, "knee" }, { 3500, "shoulder" }, { 3500, "ankle" }, { 3500, "neck" },
        { 3500, "athlete" }, { 3500, "knee" }, { 3500, "back" },
    },
    heartDropTime = 2400,
    easier = { patience = 500 },
    harder = { patience = -250, first = "back" },
}
