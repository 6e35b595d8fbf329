-- The department's last story day (day 15 of episode 3, run after the
-- room's script): eleven patients, the busiest day of the episode, three
-- and a half seconds apart; a waiting patient loses a heart every two seconds.
-- Winning it opens episode 4, after the story at the reception
-- (script/animations/ep3_anim.lua).
physioStoryDay({
    physioPatient(1000, "athlete"),
    physioPatient(3500, "neck"),
    physioPatient(3500, "ankle"),
    physioPatient(3500, "knee"),
    physioPatient(3500, "shoulder"),
    physioPatient(3500, "neck"),
    physioPatient(3500, "athlete"),
    physioPatient(3500, "back"),
    physioPatient(3500, "ankle"),
    physioPatient(3500, "neck"),
    physioPatient(3500, "knee"),
}, 2000)
