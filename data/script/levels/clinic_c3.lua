-- The clinic's third challenge day (day 9 of episode 1, run after the
-- room's script): seven patients, each a chance of a quick bonus (a step
-- begun soon after she sat down).
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "cold" },
    { trigger = "patient", delay = 3000, kind = "sprain" },
    { trigger = "patient", delay = 3000, kind = "cold" },
    { trigger = "challenge_alert", delay = 0, offset = 2000 },
    { trigger = "patient", delay = 3500 },
    { trigger = "patient", delay = 3500 },
    { trigger = "patient", delay = 3500 },
    { trigger = "patient", delay = 3500 },
}
