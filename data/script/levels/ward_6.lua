-- The ward's sixth story shift (day 9 of episode 2, run after the room's
-- script): eight patients of the three kinds, five seconds apart; a
-- waiting patient loses a heart every four seconds.
shift {
    patients = {
        { 1000, "fracture" }, { 4000, "fever" }, { 5000, "checkup" }, { 5000, "fever" }, { 5000, "fracture" },
        { 5000, "checkup" }, { 5000, "fever" }, { 5000, "fracture" },
    },
    heartDropTime = 4000,
    day = "working", closing = 12000,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "fracture" },
}
