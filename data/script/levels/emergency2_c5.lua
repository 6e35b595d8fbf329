-- Episode 6's last challenge day in the emergency department (day 14, run
-- after the room's script): ten patients four seconds apart, four of them
-- burns, the least patient of the episode's challenge days; the day asks
-- that the burns' dressings take only a few seconds in all.
levelDesc.values.heartDropTime = 2200
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "burn" },
    { trigger = "patient", delay = 4000, kind = "cut" },
    { trigger = "patient", delay = 4000, kind = "fracture" },
    { trigger = "patient", delay = 4000, kind = "burn" },
    { trigger = "patient", delay = 4000, kind = "crash" },
    { trigger = "patient", delay = 4000, kind = "wrist" },
    { trigger = "patient", delay = 4000, kind = "burn" },
    { trigger = "patient", delay = 4000, kind = "cut" },
    { trigger = "patient", delay = 4000, kind = "fracture" },
    { trigger = "patient", delay = 4000, kind = "burn" },
}
