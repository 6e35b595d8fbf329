-- The ward's ninth story shift (day 13 of episode 2, run after the room's
-- script): eleven patients, three and a half seconds apart; a waiting
-- patient loses a heart every three seconds.
shift {
    patients = {
        { 1000, "flu" }, { 3000, "fracture" }, { 3500, "fever" }, { 3500, "checkup" }, { 3500, "flu" },
        { 3500, "fracture" }, { 3500, "fever" }, { 3500, "checkup" }, { 3500, "flu" }, { 3500, "fracture" },
        { 3500, "fever" },
    },
    heartDropTime = 3000,
    day = "working", closing = 12000,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "fever" },
}
