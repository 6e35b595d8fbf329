-- The clinic's fourth challenge day (day 12 of episode 1, run after the
-- room's script): walking tires the heroine (the day's challenge), so the
-- patients come a little apart.
shift {
    patients = {
        { 1500, "fall" }, { 3000, "cold" }, { 3000, "sprain" }, { 3000 }, { 3000 },
    },
}
