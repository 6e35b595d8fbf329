-- The physiotherapy department's first shift (day 1 of episode 3, run after
-- the room's script): one patient of each of its three stations, then
-- three more, a few seconds apart.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "back" },
    { trigger = "patient", delay = 3000, kind = "knee" },
    { trigger = "patient", delay = 3000, kind = "shoulder" },
    { trigger = "patient", delay = 4000, kind = "knee" },
    { trigger = "patient", delay = 3000, kind = "back" },
    { trigger = "patient", delay = 3000, kind = "shoulder" },
}
