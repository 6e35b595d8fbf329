-- The clinic's third challenge day (day 9 of episode 1, run after the
-- room's script): four seconds in, the heroine's tray breaks down to two
-- places (a product on its third falls off); the patients come as on any
-- day, the last two of kinds drawn by the room's chances.
levelDesc.triggers = {
    { trigger = "challenge", delay = 0, offset = 4000, size = 2 },
    { trigger = "patient", delay = 1000, kind = "cold" },
    { trigger = "patient", delay = 2500, kind = "sprain" },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
}
