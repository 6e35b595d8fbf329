-- The clinic's third challenge day (day 9 of episode 1, run after the
-- room's script): four seconds in, the heroine's tray breaks down to two
-- places (a product on its third falls off); the patients come as on any
-- day, the last two of kinds drawn by the room's chances.
shift {
    patients = {
        { 0, trigger = "challenge", offset = 4000, size = 2 },
        { 1000, "cold" }, { 2500, "sprain" }, { 3000 }, { 3000 },
    },
}
