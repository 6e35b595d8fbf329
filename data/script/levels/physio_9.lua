-- The department's ninth story day (day 13 of episode 3, run after the
-- room's script): ten patients, three and a half seconds apart; a waiting
-- patient loses a heart every 2.2 seconds. The day closes forty seconds
-- after the last one comes in, so that its middle, by which its story
-- challenge asks for the first star, falls once they have all come.
shift {
    patients = {
        { 1000, "back" }, { 3500, "neck" }, { 3500, "knee" }, { 3500, "ankle" }, { 3500, "athlete" },
        { 3500, "shoulder" }, { 3500, "neck" }, { 3500, "knee" }, { 3500, "ankle" }, { 3500, "athlete" },
    },
    heartDropTime = 2200,
    closeDelay = 40000,
    easier = { patience = 500 },
    harder = { patience = -250, first = "athlete" },
}
