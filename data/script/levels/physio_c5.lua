-- The department's fifth challenge day (day 14 of episode 3, run after the
-- room's script): nine patients, three and a half to five seconds apart,
-- two athletes and two ankles among them, each checked out soon after she
-- reaches the desk, for no patient is to wait there as long as the day
-- allows; a waiting patient loses a heart every 2.3 s.
physioStoryDay({
    physioPatient(1000, "knee"),
    physioPatient(4000, "back"),
    physioPatient(4000, "athlete"),
    physioPatient(4500, "shoulder"),
    physioPatient(4000, "ankle"),
    physioPatient(4500, "knee"),
    physioPatient(4000, "athlete"),
    physioPatient(4500, "back"),
    physioPatient(4000, "ankle"),
}, 2300)
