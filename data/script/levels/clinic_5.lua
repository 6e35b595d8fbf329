-- The clinic's fifth shift (day 7 of episode 1, run after the room's
-- script): a patient with a stiff back first, whose massage on the couch
-- the player acts out (a drag along the arrow, back again, and a circle),
-- then patients of the room's kinds.
shift {
    patients = {
        { 1000, "stiff" }, { 6000, "cold" }, { 4000, "sprain" }, { 4000 },
    },
}
