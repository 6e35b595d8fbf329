-- The clinic's sixth story day (day 8 of episode 1, run after the room's
-- script): eight patients, two of them weak, a little closer together.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "sprain" },
    { trigger = "patient", delay = 2000, kind = "cold" },
    { trigger = "patient", delay = 3000, kind = "weak" },
    { trigger = "patient", delay = 3500 },
    { trigger = "patient", delay = 3500, kind = "fall" },
    { trigger = "patient", delay = 3500, kind = "weak" },
    { trigger = "patient", delay = 3500 },
    { trigger = "patient", delay = 3500 },
}
