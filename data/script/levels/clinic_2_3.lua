-- The clinic's second shift played hard (run after the level's script): an
-- eighth patient, a fall, comes in first, half a second into the shift.
table.insert(levelDesc.triggers, 1, { trigger = "patient", delay = 500, kind = "fall" })
