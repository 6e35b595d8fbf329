-- The emergency department's third challenge day (day 8 of episode 5, run
-- after the room's script): the dispensers hold three splints and three
-- gauze pads each, and the day asks that none of them is ever taken below
-- the day's least (one for most players): the supplies beside them refill
-- both before the last is taken. Four hurt wrists come among eight
-- patients, and a crash who is stitched and then put in a cast.
shift {
    day = "stocked", stock = 3,
    patients = { { 5000, "crash" }, { 6000, "wrist" }, { 5000, "cut" } },
}
