-- The ward's second challenge day (episode 2, day 5; run after the room's
-- script): pills are to be fetched from the jar by the window (a click on
-- it sends the heroine there; a click on a pill on her tray takes it off
-- again, so that there is room for the next). Patients come for the
-- examination meanwhile, and the lamp earns nothing: their checkouts earn
-- the star.
levelDesc.lampScore = 0
shift {
    patients = { { 3000, look = "bo" }, { 5000 }, { 5000, look = "cy" }, { 5000 }, { 5000, look = "bo" },
                 { 6000, "visitor" }, { 8000, "closing" } },
}
