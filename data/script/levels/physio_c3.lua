-- The department's third challenge day (day 8 of episode 3, run after the
-- room's script): eight patients, two athletes among them, four and a
-- half seconds apart, each to be seen to before her hearts run low and
-- checked out soon after, for every patient is to leave with the hearts
-- the day asks.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "back" },
    { trigger = "patient", delay = 4500, kind = "knee" },
    { trigger = "patient", delay = 4500, kind = "athlete" },
    { trigger = "patient", delay = 4500, kind = "shoulder" },
    { trigger = "patient", delay = 4500, kind = "back" },
    { trigger = "patient", delay = 4500, kind = "knee" },
    { trigger = "patient", delay = 4500, kind = "athlete" },
    { trigger = "patient", delay = 4500, kind = "shoulder" },
}
