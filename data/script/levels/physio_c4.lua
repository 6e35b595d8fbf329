-- The department's fourth challenge day (day 11 of episode 3, run after
-- the room's script): seven patients, five seconds apart, three of them
-- ankles, whose ice pack and bandage are to be brought to the table one at
-- a time, for the heroine's tray is never to hold the packs the day
-- forbids.
shift {
    patients = {
        { 1000, "ankle" }, { 5000, "back" }, { 5000, "shoulder" }, { 5000, "ankle" }, { 5000, "knee" },
        { 5000, "ankle" }, { 5000, "back" },
    },
}
