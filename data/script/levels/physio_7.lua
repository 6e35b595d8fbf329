-- The department's seventh story day (day 10 of episode 3, run after the
-- room's script): nine patients, three and a half seconds apart, a heart
-- lost every 2.3 seconds; its story challenge asks that no stiff neck's
-- hearts run out (they are the day's specialists).
levelDesc.specialists = { neck = true }
physioStoryDay({
    physioPatient(1000, "athlete"),
    physioPatient(3500, "neck"),
    physioPatient(3500, "back"),
    physioPatient(3500, "athlete"),
    physioPatient(3500, "shoulder"),
    physioPatient(3500, "knee"),
    physioPatient(3500, "ankle"),
    physioPatient(3500, "back"),
    physioPatient(3500, "neck"),
}, 2300)
