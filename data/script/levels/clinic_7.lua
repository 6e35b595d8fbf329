-- The clinic's seventh story day (day 10 of episode 1, run after the
-- room's script): nine patients, two falls early on, then the room's mix.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "fall" },
    { trigger = "patient", delay = 2000, kind = "cold" },
    { trigger = "patient", delay = 2500, kind = "fall" },
    { trigger = "patient", delay = 3000, kind = "weak" },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000, kind = "weak" },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
}
