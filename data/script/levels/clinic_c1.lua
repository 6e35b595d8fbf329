-- The clinic's first challenge day (day 3 of episode 1, run after the
-- room's script): six patients, the last three of kinds drawn by the room's
-- chances; a while after the third one the challenge bar's alert blinks.
shift {
    patients = {
        { 1000, "cold" }, { 2500, "fall" }, { 2500, "sprain" }, { 0, trigger = "challenge_alert", offset = 2000 },
        { 3000 }, { 3000 }, { 3000 },
    },
}
