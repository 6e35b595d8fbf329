-- The clinic's ninth story day (day 13 of episode 1, run after the
-- room's script): eleven patients, two and a half seconds apart.
shift {
    patients = {
        { 1000, "cold" }, { 1500, "fall" }, { 2500, "weak" }, { 2500 }, { 2500, "sprain" }, { 2500 },
        { 2500, "weak" }, { 2500 }, { 2500, "fall" }, { 2500 }, { 2500 },
    },
}
