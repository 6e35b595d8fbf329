-- The ward's fourth story shift (day 6 of episode 2, run after the room's
-- script): the first working day. Six patients come in at the door, for an
-- examination or an x-ray and then an examination, which the heroine does
-- herself now; a waiting patient loses a heart every five seconds.
shift {
    patients = {
        { 1000, "checkup" }, { 5000, "fracture" }, { 6000, "checkup" }, { 6000, "fracture" }, { 6000, "checkup" },
        { 6000, "fracture" },
    },
    heartDropTime = 5000,
    day = "working", closing = 12000,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "fracture" },
}
