-- The department's sixth story day (day 9 of episode 5, run after the
-- room's script): ten patients, two crashes among them, the last two
-- coming in late, who lose a heart every 2.3 s while they wait.
shift {
    patients = {
        { 1000, "crash" }, { 4000, "cut" }, { 4000, "burn" }, { 4000, "fracture" }, { 4000, "crash" },
        { 4000, "cut" }, { 4000, "fracture" }, { 4000, "cut" }, { 17000, "cut" }, { 4000, "fracture" },
    },
    heartDropTime = 2300,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "crash" },
}
