-- Episode 6's first challenge day in the emergency department (day 2, run
-- after the room's script): seven patients, three of them hurt wrists,
-- whose splint and gauze the day asks to be handed over at the stretcher.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "wrist" },
    { trigger = "patient", delay = 4000, kind = "cut" },
    { trigger = "patient", delay = 4000, kind = "wrist" },
    { trigger = "patient", delay = 4000, kind = "fracture" },
    { trigger = "patient", delay = 4000, kind = "burn" },
    { trigger = "patient", delay = 4000, kind = "wrist" },
    { trigger = "patient", delay = 4000, kind = "cut" },
}
