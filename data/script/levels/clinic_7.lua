-- The clinic's seventh story day (day 10 of episode 1, run after the
-- room's script): nine patients, two falls early on, then the room's mix.
shift {
    patients = {
        { 1000, "fall" }, { 2000, "cold" }, { 2500, "fall" }, { 3000, "weak" }, { 3000 }, { 3000 }, { 3000, "weak" },
        { 3000 }, { 3000 },
    },
}
