-- The ward's fifth challenge day (episode 2, day 14; run after the room's
-- script): a working day on which each of the ward's four kinds of patient
-- (the checkup, the fracture, the fever and the flu, each in her own look)
-- is to be checked out with four hearts or more. Eight patients come in at
-- the door, six seconds apart, two of each kind, and a waiting patient
-- loses a heart every six seconds: one called in soon keeps her hearts.
shift {
    patients = {
        { 6000, "fever" }, { 5000, "fracture" }, { 6000, "flu" }, { 6000, "checkup" }, { 6000, "fever" },
        { 6000, "fracture" }, { 6000, "flu" }, { 6000, "checkup" },
    },
    heartDropTime = 6000,
    day = "working", closing = 12000,
}
-- The kinds the challenge asks for, one each.
levelDesc.patientChances = { checkup = 1, fracture = 1, fever = 1, flu = 1 }
