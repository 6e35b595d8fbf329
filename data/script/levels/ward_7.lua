-- The ward's seventh story shift (day 10 of episode 2, run after the room's
-- script): nine patients, among them the first with the flu, who has her
-- medicine at the bedside and is then examined at the table; a waiting
-- patient loses a heart every three and a half seconds.
wardWorkingDay({
    wardPatient(1000, "flu"),
    wardPatient(4000, "checkup"),
    wardPatient(4500, "fracture"),
    wardPatient(4500, "fever"),
    wardPatient(4500, "flu"),
    wardPatient(4500, "checkup"),
    wardPatient(4500, "fracture"),
    wardPatient(4500, "fever"),
    wardPatient(4500, "flu"),
}, 3500, 12000)
