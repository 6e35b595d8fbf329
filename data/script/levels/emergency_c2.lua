-- The emergency department's second challenge day (day 5 of episode 5, run
-- after the room's script): the dispensers hold two splints and two gauze
-- pads each, and the day asks for them to be refilled (a click on an empty
-- dispenser, or on the supplies beside them). Four hurt wrists come among
-- seven patients, so the splints and gauze run out.
shift {
    day = "stocked", stock = 2,
    patients = { { 6000, "cut" }, { 6000, "wrist" } },
}
