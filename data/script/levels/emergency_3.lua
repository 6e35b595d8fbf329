-- The department's third story day (day 4 of episode 5, run after the
-- room's script): the first crashes come, whose balloon asks for stitches
-- and, once they are done, for the plaster table; seven patients, who lose
-- a heart every 2.4 s while they wait.
shift {
    patients = {
        { 1000, "crash" }, { 4000, "cut" }, { 4000, "burn" }, { 4000, "fracture" }, { 4000, "crash" },
        { 4000, "cut" }, { 4000, "fracture" },
    },
    heartDropTime = 2400,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "crash" },
}
