-- The ward's fourth story shift (day 6 of episode 2, run after the room's
-- script): the first working day. Six patients come in at the door, for an
-- examination or an x-ray and then an examination, which the heroine does
-- herself now; a waiting patient loses a heart every five seconds.
wardWorkingDay({
    wardPatient(1000, "checkup"),
    wardPatient(5000, "fracture"),
    wardPatient(6000, "checkup"),
    wardPatient(6000, "fracture"),
    wardPatient(6000, "checkup"),
    wardPatient(6000, "fracture"),
}, 5000, 12000)
