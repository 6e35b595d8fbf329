-- The department's third story day (day 4 of episode 3, run after the
-- room's script): the first athletes come, who need the treadmill and then
-- the weights, so that the treadmill is free again only once the weights
-- are; six patients, three seconds apart.
shift {
    patients = {
        { 1000, "athlete" }, { 3000, "back" }, { 3000, "shoulder" }, { 3000, "knee" }, { 3000, "athlete" },
        { 3000, "back" },
    },
}
