-- The department's last story day (day 15 of episode 3, run after the
-- room's script): eleven patients, the busiest day of the episode, three
-- and a half seconds apart; a waiting patient loses a heart every two seconds.
-- Winning it opens episode 4, after the story at the reception
-- (script/animations/ep3_anim.lua).
shift {
    patients = {
        { 1000, "athlete" }, { 3500, "neck" }, { 3500, "ankle" }, { 3500, "knee" }, { 3500, "shoulder" },
        { 3500, "neck" }, { 3500, "athlete" }, { 3500, "back" }, { 3500, "ankle" }, { 3500, "neck" },
        { 3500, "knee" },
    },
    heartDropTime = 2000,
    easier = { patience = 500 },
    harder = { patience = -250, first = "knee" },
}
