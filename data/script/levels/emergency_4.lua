-- The department's fourth story day (day 6 of episode 5, run after the
-- room's script): eight patients, two crashes among them, who lose a heart
-- every 2.3 s while they wait; the shift stays open four seconds longer.
shift {
    patients = {
        { 1000, "crash" }, { 4000, "cut" }, { 4000, "burn" }, { 4000, "fracture" }, { 4000, "crash" },
        { 4000, "cut" }, { 4000, "fracture" }, { 4000, "cut" },
    },
    heartDropTime = 2300,
    closeDelay = 24000,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "crash" },
}
