-- The department's fifth story day (day 7 of episode 3, run after the
-- room's script): eight patients three and a half seconds apart, two
-- athletes and two ankles among them; a waiting patient loses a heart
-- every 2.4 seconds.
physioStoryDay({
    physioPatient(1000, "knee"),
    physioPatient(3500, "athlete"),
    physioPatient(3500, "back"),
    physioPatient(3500, "shoulder"),
    physioPatient(3500, "ankle"),
    physioPatient(3500, "athlete"),
    physioPatient(3500, "back"),
    physioPatient(3500, "ankle"),
}, 2400)
