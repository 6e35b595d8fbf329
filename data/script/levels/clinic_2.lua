-- The clinic's second shift (run after the room's script): seven patients,
-- closer together. The second has a rash, creamed at the cream trolley in
-- the cream game (which Ruth explains on its first play), the fourth a
-- stiff back, massaged on the couch (a rub along the arrow, then round the
-- circle); the last three are of kinds drawn by the room's chances. Its stars
-- take more (script/star_scores.lua).
shift {
    patients = {
        { 1000, "sprain" }, { 2500, "rash" }, { 4000, "cold" }, { 5000, "stiff" }, { 5000 }, { 5000 }, { 5000 },
    },
    easier = { patience = 1000 },
    harder = { first = "fall" },
}
