-- The clinic's last challenge day (day 14 of episode 1, run after the
-- room's script): nine patients close together, six quick bonuses to earn.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "sprain" },
    { trigger = "patient", delay = 2000, kind = "cold" },
    { trigger = "patient", delay = 2500, kind = "weak" },
    { trigger = "challenge_alert", delay = 0, offset = 2000 },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000, kind = "cold" },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
}
