-- The clinic's first challenge day (day 3 of episode 1, run after the
-- room's script): six patients, the last three of kinds drawn by the room's
-- chances; a while after the third one the challenge bar's alert blinks.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "cold" },
    { trigger = "patient", delay = 2500, kind = "fall" },
    { trigger = "patient", delay = 2500, kind = "sprain" },
    { trigger = "challenge_alert", delay = 0, offset = 2000 },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
}
