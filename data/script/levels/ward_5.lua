-- The ward's fifth story shift (day 7 of episode 2, run after the room's
-- script): seven patients, among them the first with a fever, who lies at
-- the bedside and asks for pills and water together (the jar, then the
-- jug); a waiting patient loses a heart every four and a half seconds.
wardWorkingDay({
    wardPatient(1000, "fever"),
    wardPatient(5000, "checkup"),
    wardPatient(5500, "fracture"),
    wardPatient(5500, "fever"),
    wardPatient(5500, "checkup"),
    wardPatient(5500, "fracture"),
    wardPatient(5500, "fever"),
}, 4500, 12000)
