-- The department's first challenge day (day 2 of episode 3, run after the
-- room's script): six patients of its three stations, each to be seen to
-- soon after she arrives at her station for the quick hearts the day asks.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "knee" },
    { trigger = "patient", delay = 3000, kind = "shoulder" },
    { trigger = "patient", delay = 3000, kind = "back" },
    { trigger = "patient", delay = 3000, kind = "shoulder" },
    { trigger = "patient", delay = 3000, kind = "knee" },
    { trigger = "patient", delay = 3000, kind = "back" },
}
