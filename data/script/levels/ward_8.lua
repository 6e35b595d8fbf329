-- The ward's eighth story shift (day 12 of episode 2, run after the room's
-- script): ten patients of every kind, four seconds apart; a waiting
-- patient loses a heart every three and a quarter seconds.
shift {
    patients = {
        { 1000, "fever" }, { 3000, "fracture" }, { 4000, "flu" }, { 4000, "checkup" }, { 4000, "fever" },
        { 4000, "fracture" }, { 4000, "flu" }, { 4000, "checkup" }, { 4000, "fever" }, { 4000, "fracture" },
    },
    heartDropTime = 3250,
    day = "working", closing = 12000,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "fracture" },
}
