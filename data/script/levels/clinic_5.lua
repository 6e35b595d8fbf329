-- The clinic's fifth shift (day 7 of episode 1, run after the room's
-- script): a patient with a stiff back first, whose massage on the couch
-- the player acts out (a drag along the arrow, back again, and a circle),
-- then patients of the room's kinds.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "stiff" },
    { trigger = "patient", delay = 6000, kind = "cold" },
    { trigger = "patient", delay = 4000, kind = "sprain" },
    { trigger = "patient", delay = 4000 },
}
