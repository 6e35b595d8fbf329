-- The ward's last story shift (day 15 of episode 2, run after the room's
-- script): twelve patients, the busiest day of the episode, three seconds
-- apart; a waiting patient loses a heart every two and three quarter
-- seconds. Winning it opens episode 3, after the story at the reception
-- (script/animations/ep2_anim.lua).
shift {
    patients = {
        { 1000, "fracture" }, { 2500, "flu" }, { 3000, "fever" }, { 3000, "checkup" }, { 3000, "fracture" },
        { 3000, "flu" }, { 3000, "fever" }, { 3000, "checkup" }, { 3000, "fracture" }, { 3000, "flu" },
        { 3000, "fever" }, { 3000, "checkup" },
    },
    heartDropTime = 2750,
    day = "working", closing = 12000,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "checkup" },
}
