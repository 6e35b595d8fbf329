-- The ward's ninth story shift (day 13 of episode 2, run after the room's
-- script): eleven patients, three and a half seconds apart; a waiting
-- patient loses a heart every three seconds.
wardWorkingDay({
    wardPatient(1000, "flu"),
    wardPatient(3000, "fracture"),
    wardPatient(3500, "fever"),
    wardPatient(3500, "checkup"),
    wardPatient(3500, "flu"),
    wardPatient(3500, "fracture"),
    wardPatient(3500, "fever"),
    wardPatient(3500, "checkup"),
    wardPatient(3500, "flu"),
    wardPatient(3500, "fracture"),
    wardPatient(3500, "fever"),
}, 3000, 12000)
