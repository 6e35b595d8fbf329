-- The department's ninth story day (day 13 of episode 3, run after the
-- room's script): ten patients, three and a half seconds apart; a waiting
-- patient loses a heart every 2.2 seconds. The day closes forty seconds
-- after the last one comes in, so that its middle, by which its story
-- challenge asks for the first star, falls once they have all come.
physioStoryDay({
    physioPatient(1000, "back"),
    physioPatient(3500, "neck"),
    physioPatient(3500, "knee"),
    physioPatient(3500, "ankle"),
    physioPatient(3500, "athlete"),
    physioPatient(3500, "shoulder"),
    physioPatient(3500, "neck"),
    physioPatient(3500, "knee"),
    physioPatient(3500, "ankle"),
    physioPatient(3500, "athlete"),
}, 2200)
levelDesc.values.closeDelay = 40000
