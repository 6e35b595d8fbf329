-- The department's first challenge day (day 2 of episode 3, run after the
-- room's script): six patients of its three stations, each to be seen to
-- soon after she arrives at her station for the quick hearts the day asks.
shift {
    patients = {
        { 1000, "knee" }, { 3000, "shoulder" }, { 3000, "back" }, { 3000, "shoulder" }, { 3000, "knee" },
        { 3000, "back" },
    },
}
