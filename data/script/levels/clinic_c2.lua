-- The clinic's second challenge day (day 6 of episode 1, run after the
-- room's script): a fall first, who needs the x-ray and then the couch, so
-- that the heroine must treat somebody else between her two steps; then
-- four more patients of kinds drawn by the room's chances.
shift {
    patients = {
        { 1000, "fall" }, { 2500, "cold" }, { 3000 }, { 3000 }, { 3000 },
    },
}
