-- The department's second challenge day (day 5 of episode 3, run after the
-- room's script): eight patients of all five kinds, the backs at the table
-- and the shoulders at the weights bench at the room's two ends, so that
-- the heroine walks the metres the day asks while she treats them.
shift {
    patients = {
        { 1000, "back" }, { 3000, "shoulder" }, { 3000, "knee" }, { 3000, "ankle" }, { 3000, "athlete" },
        { 3000, "back" }, { 3000, "shoulder" }, { 3000, "back" },
    },
}
