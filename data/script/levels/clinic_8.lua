-- The clinic's eighth story day (day 11 of episode 1, run after the
-- room's script): ten patients, three seconds apart.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "weak" },
    { trigger = "patient", delay = 2000, kind = "cold" },
    { trigger = "patient", delay = 3000, kind = "sprain" },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000, kind = "fall" },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000, kind = "weak" },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
}
