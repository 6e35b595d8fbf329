-- The ward's seventh story shift (day 10 of episode 2, run after the room's
-- script): nine patients, among them the first with the flu, who has her
-- medicine at the bedside and is then examined at the table; a waiting
-- patient loses a heart every three and a half seconds.
shift {
    patients = {
        { 1000, "flu" }, { 4000, "checkup" }, { 4500, "fracture" }, { 4500, "fever" }, { 4500, "flu" },
        { 4500, "checkup" }, { 4500, "fracture" }, { 4500, "fever" }, { 4500, "flu" },
    },
    heartDropTime = 3500,
    day = "working", closing = 12000,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "flu" },
}
