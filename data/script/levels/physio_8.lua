-- The department's eighth story day (day 12 of episode 3, run after the
-- room's script): nine patients, three and a half seconds apart; a waiting
-- patient loses a heart every 2.2 seconds.
physioStoryDay({
    physioPatient(1000, "ankle"),
    physioPatient(3500, "neck"),
    physioPatient(3500, "knee"),
    physioPatient(3500, "athlete"),
    physioPatient(3500, "shoulder"),
    physioPatient(3500, "neck"),
    physioPatient(3500, "back"),
    physioPatient(3500, "ankle"),
    physioPatient(3500, "athlete"),
}, 2200)
