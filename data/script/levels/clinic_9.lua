-- The clinic's ninth story day (day 13 of episode 1, run after the
-- room's script): eleven patients, two and a half seconds apart.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "cold" },
    { trigger = "patient", delay = 1500, kind = "fall" },
    { trigger = "patient", delay = 2500, kind = "weak" },
    { trigger = "patient", delay = 2500 },
    { trigger = "patient", delay = 2500, kind = "sprain" },
    { trigger = "patient", delay = 2500 },
    { trigger = "patient", delay = 2500, kind = "weak" },
    { trigger = "patient", delay = 2500 },
    { trigger = "patient", delay = 2500, kind = "fall" },
    { trigger = "patient", delay = 2500 },
    { trigger = "patient", delay = 2500 },
}
