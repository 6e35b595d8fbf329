-- The ward's first challenge day (episode 2, day 2; run after the room's
-- script): the entertainer is to cheer up waiting patients. Ann, Bo and Cy
-- wait as the shift begins, four more come in at the door one after the
-- other, and the visitors come late, so that there is time to entertain
-- the patients on the chairs before they are examined. The lamp earns
-- nothing: their checkouts earn the star.
levelDesc.lampScore = 0
levelDesc.triggers = {
    { trigger = "patient", delay = 4000, look = "bo" },
    { trigger = "patient", delay = 5000 },
    { trigger = "patient", delay = 5000, look = "cy" },
    { trigger = "patient", delay = 5000 },
    { trigger = "visitor", delay = 6000, x = 600, y = 960, look = "visitor_1",
      patient = { name = "fay", x = 400, y = 960 } },
    { trigger = "visitor", delay = 8000, x = 1560, y = 960, look = "visitor_2", patientsLeave = true },
}
