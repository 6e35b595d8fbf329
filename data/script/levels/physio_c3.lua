-- The department's third challenge day (day 8 of episode 3, run after the
-- room's script): eight patients, two athletes among them, four and a
-- half seconds apart, each to be seen to before her hearts run low and
-- checked out soon after, for every patient is to leave with the hearts
-- the day asks.
shift {
    patients = {
        { 1000, "back" }, { 4500, "knee" }, { 4500, "athlete" }, { 4500, "shoulder" }, { 4500, "back" },
        { 4500, "knee" }, { 4500, "athlete" }, { 4500, "shoulder" },
    },
}
