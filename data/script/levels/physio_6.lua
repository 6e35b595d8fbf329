-- The department's sixth story day (day 9 of episode 3, run after the
-- room's script): the first stiff necks come, whose neck the heroine leads
-- up and down on the table (a drag of the dot up its arrow, then down);
-- eight patients 3.5 seconds apart, a heart lost every 2.4 seconds.
physioStoryDay({
    physioPatient(1000, "neck"),
    physioPatient(3500, "knee"),
    physioPatient(3500, "shoulder"),
    physioPatient(3500, "ankle"),
    physioPatient(3500, "neck"),
    physioPatient(3500, "athlete"),
    physioPatient(3500, "knee"),
    physioPatient(3500, "back"),
}, 2400)
