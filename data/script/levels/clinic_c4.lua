-- The clinic's fourth challenge day (day 12 of episode 1, run after the
-- room's script): walking tires the heroine (the day's challenge), so the
-- patients come a little apart.
levelDesc.triggers = {
    { trigger = "patient", delay = 1500, kind = "fall" },
    { trigger = "patient", delay = 3000, kind = "cold" },
    { trigger = "patient", delay = 3000, kind = "sprain" },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
}
