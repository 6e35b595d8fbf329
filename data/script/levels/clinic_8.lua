-- The clinic's eighth story day (day 11 of episode 1, run after the
-- room's script): ten patients, three seconds apart.
shift {
    patients = {
        { 1000, "weak" }, { 2000, "cold" }, { 3000, "sprain" }, { 3000 }, { 3000, "fall" }, { 3000 },
        { 3000, "weak" }, { 3000 }, { 3000 }, { 3000 },
    },
}
