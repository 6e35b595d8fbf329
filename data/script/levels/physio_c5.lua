-- The department's fifth challenge day (day 14 of episode 3, run after the
-- room's script): nine patients, three and a half to five seconds apart,
-- two athletes and two ankles among them, each checked out soon after she
-- reaches the desk, for no patient is to wait there as long as the day
-- allows; a waiting patient loses a heart every 2.3 s.
shift {
    patients = {
        { 1000, "knee" }, { 4000, "back" }, { 4000, "athlete" }, { 4500, "shoulder" }, { 4000, "ankle" },
        { 4500, "knee" }, { 4000, "athlete" }, { 4500, "back" }, { 4000, "ankle" },
    },
    heartDropTime = 2300,
}
