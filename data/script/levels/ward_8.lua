-- The ward's eighth story shift (day 12 of episode 2, run after the room's
-- script): ten patients of every kind, four seconds apart; a waiting
-- patient loses a heart every three and a quarter seconds.
wardWorkingDay({
    wardPatient(1000, "fever"),
    wardPatient(3000, "fracture"),
    wardPatient(4000, "flu"),
    wardPatient(4000, "checkup"),
    wardPatient(4000, "fever"),
    wardPatient(4000, "fracture"),
    wardPatient(4000, "flu"),
    wardPatient(4000, "checkup"),
    wardPatient(4000, "fever"),
    wardPatient(4000, "fracture"),
}, 3250, 12000)
