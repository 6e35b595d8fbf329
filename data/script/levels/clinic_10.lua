-- The clinic's last story day (day 15 of episode 1, run after the room's
-- script): twelve patients, the busiest shift of the episode; winning it
-- opens episode 2.
shift {
    patients = {
        { 1000, "weak" }, { 1500, "fall" }, { 2000, "cold" }, { 2500, "sprain" }, { 2500 }, { 2500, "weak" },
        { 2500 }, { 2500, "fall" }, { 2500 }, { 2500, "weak" }, { 2500 }, { 2500 },
    },
}
