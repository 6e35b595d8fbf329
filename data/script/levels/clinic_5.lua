-- The clinic's fifth story day (day 7 of episode 1, run after the room's
-- script): eight patients, a weak one among them, the last four of kinds
-- drawn by the room's chances.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "cold" },
    { trigger = "patient", delay = 2500, kind = "weak" },
    { trigger = "patient", delay = 3000, kind = "fall" },
    { trigger = "patient", delay = 3000, kind = "sprain" },
    { trigger = "patient", delay = 4000 },
    { trigger = "patient", delay = 4000 },
    { trigger = "patient", delay = 4000 },
    { trigger = "patient", delay = 4000 },
}
