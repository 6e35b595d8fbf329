-- The emergency department's first challenge day (day 2 of episode 5, run
-- after the room's script): seven patients, four of them with a broken arm
-- for the plaster table, which the day asks to be sent there.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "fracture" },
    { trigger = "patient", delay = 3000, kind = "cut" },
    { trigger = "patient", delay = 3000, kind = "fracture" },
    { trigger = "patient", delay = 4000, kind = "burn" },
    { trigger = "patient", delay = 3000, kind = "fracture" },
    { trigger = "patient", delay = 3000, kind = "cut" },
    { trigger = "patient", delay = 3000, kind = "fracture" },
}
