-- The department's ninth story day (day 13 of episode 5, run after the
-- room's script): ten patients, three crashes among them, and waiting
-- patients lose a heart every 2 s. The day's story challenge asks that
-- nobody be checked out with two hearts or fewer.
levelDesc.values.heartDropTime = 2000
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "crash" },
    { trigger = "patient", delay = 12500, kind = "cut" },
    { trigger = "patient", delay = 6500, kind = "burn" },
    { trigger = "patient", delay = 8000, kind = "wrist" },
    { trigger = "patient", delay = 12500, kind = "crash" },
    { trigger = "patient", delay = 12500, kind = "fracture" },
    { trigger = "patient", delay = 6500, kind = "burn" },
    { trigger = "patient", delay = 8000, kind = "cut" },
    { trigger = "patient", delay = 6500, kind = "crash" },
    { trigger = "patient", delay = 12500, kind = "fracture" },
}
