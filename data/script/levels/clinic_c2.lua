-- The clinic's second challenge day (day 6 of episode 1, run after the
-- room's script): a fall first, who needs the x-ray and then the couch, so
-- that the heroine must treat somebody else between her two steps; then
-- four more patients of kinds drawn by the room's chances.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "fall" },
    { trigger = "patient", delay = 2500, kind = "cold" },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
    { trigger = "patient", delay = 3000 },
}
