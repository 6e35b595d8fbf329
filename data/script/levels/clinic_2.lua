-- The clinic's second shift (run after the room's script): seven patients,
-- closer together. The second has a rash, creamed at the cream trolley in
-- the cream game (which Ruth explains on its first play), the fourth a
-- stiff back, massaged on the couch (a rub along the arrow, then round the
-- circle); the last three are of kinds drawn by the room's chances. Its stars
-- take more (script/star_scores.lua).
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "sprain" },
    { trigger = "patient", delay = 2500, kind = "rash" },
    { trigger = "patient", delay = 4000, kind = "cold" },
    { trigger = "patient", delay = 5000, kind = "stiff" },
    { trigger = "patient", delay = 5000 },
    { trigger = "patient", delay = 5000 },
    { trigger = "patient", delay = 5000 },
}
