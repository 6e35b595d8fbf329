-- The department's third story day (day 4 of episode 3, run after the
-- room's script): the first athletes come, who need the treadmill and then
-- the weights, so that the treadmill is free again only once the weights
-- are; six patients, three seconds apart.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "athlete" },
    { trigger = "patient", delay = 3000, kind = "back" },
    { trigger = "patient", delay = 3000, kind = "shoulder" },
    { trigger = "patient", delay = 3000, kind = "knee" },
    { trigger = "patient", delay = 3000, kind = "athlete" },
    { trigger = "patient", delay = 3000, kind = "back" },
}
