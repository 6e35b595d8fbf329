-- The emergency department's first challenge day (day 2 of episode 5, run
-- after the room's script): seven patients, four of them with a broken arm
-- for the plaster table, which the day asks to be sent there.
shift {
    patients = {
        { 1000, "fracture" }, { 3000, "cut" }, { 3000, "fracture" }, { 4000, "burn" }, { 3000, "fracture" },
        { 3000, "cut" }, { 3000, "fracture" },
    },
}
