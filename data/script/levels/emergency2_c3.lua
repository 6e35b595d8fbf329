-- Episode 6's third challenge day in the emergency department (day 8, run
-- after the room's script): ten patients coming steadily, less patient
-- than before, so that there is always someone to treat; the day asks
-- that no treatment is done long after the one before. The shift closes
-- sooner after the last patient's arrival than on other days.
levelDesc.values.heartDropTime = 2300
levelDesc.values.closeDelay = 12000
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "cut" },
    { trigger = "patient", delay = 3000, kind = "fracture" },
    { trigger = "patient", delay = 3500, kind = "burn" },
    { trigger = "patient", delay = 3500, kind = "crash" },
    { trigger = "patient", delay = 4000, kind = "cut" },
    { trigger = "patient", delay = 3500, kind = "wrist" },
    { trigger = "patient", delay = 4000, kind = "fracture" },
    { trigger = "patient", delay = 3500, kind = "burn" },
    { trigger = "patient", delay = 4000, kind = "crash" },
    { trigger = "patient", delay = 4000, kind = "cut" },
}
