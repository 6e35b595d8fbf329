-- The ward's second challenge day (episode 2, day 5; run after the room's
-- script): pills are to be fetched from the jar by the window (a click on
-- it sends the heroine there; a click on a pill on her tray takes it off
-- again, so that there is room for the next). Patients come for the
-- examination meanwhile, and the lamp earns nothing: their checkouts earn
-- the star.
levelDesc.lampScore = 0
levelDesc.triggers = {
    { trigger = "patient", delay = 3000, look = "bo" },
    { trigger = "patient", delay = 5000 },
    { trigger = "patient", delay = 5000, look = "cy" },
    { trigger = "patient", delay = 5000 },
    { trigger = "patient", delay = 5000, look = "bo" },
    { trigger = "visitor", delay = 6000, x = 600, y = 960, look = "visitor_1",
      patient = { name = "fay", x = 400, y = 960 } },
    { trigger = "visitor", delay = 8000, x = 1560, y = 960, look = "visitor_2", patientsLeave = true },
}
