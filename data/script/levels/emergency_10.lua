-- The department's last story day (day 15 of episode 5, run after the
-- room's script): eleven patients of every kind, and waiting patients lose
-- a heart every 1.9 s. The day's story challenge asks for quick steps:
-- begun soon after the patient reached her station.
levelDesc.values.heartDropTime = 1900
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "wrist" },
    { trigger = "patient", delay = 12500, kind = "crash" },
    { trigger = "patient", delay = 12500, kind = "burn" },
    { trigger = "patient", delay = 8000, kind = "fracture" },
    { trigger = "patient", delay = 6500, kind = "cut" },
    { trigger = "patient", delay = 7000, kind = "crash" },
    { trigger = "patient", delay = 12500, kind = "wrist" },
    { trigger = "patient", delay = 12500, kind = "burn" },
    { trigger = "patient", delay = 8000, kind = "cut" },
    { trigger = "patient", delay = 6500, kind = "fracture" },
    { trigger = "patient", delay = 7000, kind = "crash" },
}
