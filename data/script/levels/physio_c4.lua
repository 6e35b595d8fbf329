-- The department's fourth challenge day (day 11 of episode 3, run after
-- the room's script): seven patients, five seconds apart, three of them
-- ankles, whose ice pack and bandage are to be brought to the table one at
-- a time, for the heroine's tray is never to hold the packs the day
-- forbids.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "ankle" },
    { trigger = "patient", delay = 5000, kind = "back" },
    { trigger = "patient", delay = 5000, kind = "shoulder" },
    { trigger = "patient", delay = 5000, kind = "ankle" },
    { trigger = "patient", delay = 5000, kind = "knee" },
    { trigger = "patient", delay = 5000, kind = "ankle" },
    { trigger = "patient", delay = 5000, kind = "back" },
}
