-- The clinic's first shift (run after the room's script): five patients,
-- one of each kind and then a cold and a sprain, a few seconds apart; the
-- shift closes twenty seconds after the last one came in.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "cold" },
    { trigger = "patient", delay = 3000, kind = "sprain" },
    { trigger = "patient", delay = 5000, kind = "fall" },
    { trigger = "patient", delay = 7000, kind = "cold" },
    { trigger = "patient", delay = 8000, kind = "sprain" },
}
