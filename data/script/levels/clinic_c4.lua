-- The clinic's fourth challenge day (day 12 of episode 1, run after the
-- room's script): eight patients, two falls among them, so that the
-- heroine must choose whom to treat next with care.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "fall" },
    { trigger = "patient", delay = 2000, kind = "cold" },
    { trigger = "patient", delay = 2500, kind = "fall" },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000, kind = "weak" },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
}
