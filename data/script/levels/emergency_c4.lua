-- The emergency department's fourth challenge day (day 11 of episode 5,
-- run after the room's script): splints and gauze pads keep only a few
-- seconds on the heroine's tray (the bar counts down the oldest), and one
-- kept too long is thrown away and loses the day, so they are fetched once
-- the hurt wrist lies on the stretcher. The dispensers hold three each,
-- refilled at the supplies. Nine patients: four hurt wrists, a crash and a
-- burn among them.
shift {
    day = "stocked", stock = 3,
    patients = { { 5000, "crash" }, { 6000, "wrist" }, { 4000, "cut" }, { 4000, "burn" } },
}
