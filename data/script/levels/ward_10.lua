-- The ward's last story shift (day 15 of episode 2, run after the room's
-- script): twelve patients, the busiest day of the episode, three seconds
-- apart; a waiting patient loses a heart every two and three quarter
-- seconds. Winning it opens episode 3, after the story at the reception
-- (script/animations/ep2_anim.lua).
wardWorkingDay({
    wardPatient(1000, "fracture"),
    wardPatient(2500, "flu"),
    wardPatient(3000, "fever"),
    wardPatient(3000, "checkup"),
    wardPatient(3000, "fracture"),
    wardPatient(3000, "flu"),
    wardPatient(3000, "fever"),
    wardPatient(3000, "checkup"),
    wardPatient(3000, "fracture"),
    wardPatient(3000, "flu"),
    wardPatient(3000, "fever"),
    wardPatient(3000, "checkup"),
}, 2750, 12000)
