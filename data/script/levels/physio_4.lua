-- The department's fourth story day (day 6 of episode 3, run after the
-- room's script): all five kinds of patient, seven of them three and a
-- half seconds apart; a waiting patient loses a heart every two and a half
-- seconds.
physioStoryDay({
    physioPatient(1000, "knee"),
    physioPatient(3500, "ankle"),
    physioPatient(3500, "back"),
    physioPatient(3500, "athlete"),
    physioPatient(3500, "shoulder"),
    physioPatient(3500, "ankle"),
    physioPatient(3500, "knee"),
}, 2500)
