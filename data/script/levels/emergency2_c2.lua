-- Episode 6's second challenge day in the emergency department (day 5,
-- run after the room's script): eight patients of every kind, the crash
-- going from the stitching trolley on to the plaster table; the day asks
-- that one of the three stations stays free whenever a patient is sent.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "fracture" },
    { trigger = "patient", delay = 4000, kind = "cut" },
    { trigger = "patient", delay = 4000, kind = "burn" },
    { trigger = "patient", delay = 4000, kind = "crash" },
    { trigger = "patient", delay = 4000, kind = "wrist" },
    { trigger = "patient", delay = 4000, kind = "cut" },
    { trigger = "patient", delay = 4000, kind = "fracture" },
    { trigger = "patient", delay = 4000, kind = "burn" },
}
