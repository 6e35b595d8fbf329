-- The ward's fifth story shift (day 7 of episode 2, run after the room's
-- script): seven patients, among them the first with a fever, who lies at
-- the bedside and asks for pills and water together (the jar, then the
-- jug); a waiting patient loses a heart every four and a half seconds.
shift {
    patients = {
        { 1000, "fever" }, { 5000, "checkup" }, { 5500, "fracture" }, { 5500, "fever" }, { 5500, "checkup" },
        { 5500, "fracture" }, { 5500, "fever" },
    },
    heartDropTime = 4500,
    day = "working", closing = 12000,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "fever" },
}
