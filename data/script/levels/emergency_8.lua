-- The department's eighth story day (day 12 of episode 5, run after the
-- room's script): ten patients of every kind, two crashes and two wrists
-- among them, and waiting patients lose a heart every 2.1 s. The day's
-- story challenge asks that hardly anyone turn back at the door for want of
-- a free seat.
levelDesc.values.heartDropTime = 2100
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "cut" },
    { trigger = "patient", delay = 5500, kind = "burn" },
    { trigger = "patient", delay = 7000, kind = "wrist" },
    { trigger = "patient", delay = 11000, kind = "fracture" },
    { trigger = "patient", delay = 6000, kind = "crash" },
    { trigger = "patient", delay = 11000, kind = "cut" },
    { trigger = "patient", delay = 6000, kind = "burn" },
    { trigger = "patient", delay = 7000, kind = "fracture" },
    { trigger = "patient", delay = 6000, kind = "wrist" },
    { trigger = "patient", delay = 11000, kind = "crash" },
}
