-- Episode 6's second challenge day in the emergency department (day 5,
-- run after the room's script): eight patients of every kind, the crash
-- going from the stitching trolley on to the plaster table; the day asks
-- that one of the three stations stays free whenever a patient is sent.
shift {
    patients = {
        { 1000, "fracture" }, { 4000, "cut" }, { 4000, "burn" }, { 4000, "crash" }, { 4000, "wrist" },
        { 4000, "cut" }, { 4000, "fracture" }, { 4000, "burn" },
    },
}
