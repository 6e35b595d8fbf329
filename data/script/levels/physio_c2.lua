-- The department's second challenge day (day 5 of episode 3, run after the
-- room's script): eight patients of all five kinds, the backs at the table
-- and the shoulders at the weights bench at the room's two ends, so that
-- the heroine walks the metres the day asks while she treats them.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "back" },
    { trigger = "patient", delay = 3000, kind = "shoulder" },
    { trigger = "patient", delay = 3000, kind = "knee" },
    { trigger = "patient", delay = 3000, kind = "ankle" },
    { trigger = "patient", delay = 3000, kind = "athlete" },
    { trigger = "patient", delay = 3000, kind = "back" },
    { trigger = "patient", delay = 3000, kind = "shoulder" },
    { trigger = "patient", delay = 3000, kind = "back" },
}
