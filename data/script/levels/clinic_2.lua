-- The clinic's second shift (run after the room's script): seven patients,
-- closer together, the last three of kinds drawn by the room's chances; its
-- stars take more (script/star_scores.lua).
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "sprain" },
    { trigger = "patient", delay = 2500, kind = "cold" },
    { trigger = "patient", delay = 4000, kind = "fall" },
    { trigger = "patient", delay = 5000, kind = "cold" },
    { trigger = "patient", delay = 5000 },
    { trigger = "patient", delay = 5000 },
    { trigger = "patient", delay = 5000 },
}
