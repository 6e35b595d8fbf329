-- The department's seventh story day (day 10 of episode 3, run after the
-- room's script): nine patients, three and a half seconds apart, a heart
-- lost every 2.3 seconds; its story challenge asks that no stiff neck's
-- hearts run out (they are the day's specialists).
levelDesc.specialists = { neck = true }
shift {
    patients = {
        { 1000, "athlete" }, { 3500, "neck" }, { 3500, "back" }, { 3500, "athlete" }, { 3500, "shoulder" },
        { 3500, "knee" }, { 3500, "ankle" }, { 3500, "back" }, { 3500, "neck" },
    },
    heartDropTime = 2300,
    easier = { patience = 500 },
    harder = { patience = -250, first = "neck" },
}
