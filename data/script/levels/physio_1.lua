-- The physiotherapy department's first shift (day 1 of episode 3, run after
-- the room's script): one patient of each of its three stations, then
-- three more, a few seconds apart.
shift {
    patients = {
        { 1000, "back" }, { 3000, "knee" }, { 3000, "shoulder" }, { 4000, "knee" }, { 3000, "back" },
        { 3000, "shoulder" },
    },
}
