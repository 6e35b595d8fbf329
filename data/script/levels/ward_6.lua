-- The ward's sixth story shift (day 9 of episode 2, run after the room's
-- script): eight patients of the three kinds, five seconds apart; a
-- waiting patient loses a heart every four seconds.
wardWorkingDay({
    wardPatient(1000, "fracture"),
    wardPatient(4000, "fever"),
    wardPatient(5000, "checkup"),
    wardPatient(5000, "fever"),
    wardPatient(5000, "fracture"),
    wardPatient(5000, "checkup"),
    wardPatient(5000, "fever"),
    wardPatient(5000, "fracture"),
}, 4000, 12000)
