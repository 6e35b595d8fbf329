-- Episode 6's fourth challenge day in the emergency department (day 11,
-- run after the room's script): eight patients coming six seconds apart,
-- among them a crash and a hurt wrist with two steps each; the day asks
-- for a calm pace, never too many treatments begun within ten seconds.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "cut" },
    { trigger = "patient", delay = 6000, kind = "burn" },
    { trigger = "patient", delay = 6000, kind = "fracture" },
    { trigger = "patient", delay = 6000, kind = "crash" },
    { trigger = "patient", delay = 6000, kind = "cut" },
    { trigger = "patient", delay = 6000, kind = "wrist" },
    { trigger = "patient", delay = 6000, kind = "fracture" },
    { trigger = "patient", delay = 6000, kind = "burn" },
}
