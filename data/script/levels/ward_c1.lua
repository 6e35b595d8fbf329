-- The ward's first challenge day (episode 2, day 2; run after the room's
-- script): the entertainer is to cheer up waiting patients. Ann, Bo and Cy
-- wait as the shift begins, four more come in at the door one after the
-- other, and the visitors come late, so that there is time to entertain
-- the patients on the chairs before they are examined. The lamp earns
-- nothing: their checkouts earn the star.
levelDesc.lampScore = 0
shift {
    patients = { { 4000, look = "bo" }, { 5000 }, { 5000, look = "cy" }, { 5000 }, { 6000, "visitor" },
                 { 8000, "closing" } },
}
