-- The ward's third challenge day (episode 2, day 8; run after the room's
-- script): many examinations are to be done within one minute. Ann, Bo and
-- Cy wait as the shift begins; patients come in at the door one after the
-- other, faster than on the days before: one who finds the chairs and the
-- gurney taken walks out again, so the examination table must be kept
-- busy. The lamp earns nothing.
levelDesc.lampScore = 0
levelDesc.triggers = {
    { trigger = "patient", delay = 3000, look = "bo" },
    { trigger = "patient", delay = 4000 },
    { trigger = "patient", delay = 4000, look = "cy" },
    { trigger = "patient", delay = 4000 },
    { trigger = "patient", delay = 4000, look = "bo" },
    { trigger = "visitor", delay = 6000, x = 600, y = 960, look = "visitor_1",
      patient = { name = "fay", x = 400, y = 960 } },
    { trigger = "visitor", delay = 8000, x = 1560, y = 960, look = "visitor_2", patientsLeave = true },
}
