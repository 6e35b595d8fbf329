-- The ward's third challenge day (episode 2, day 8; run after the room's
-- script): many examinations are to be done within one minute. Ann, Bo and
-- Cy wait as the shift begins; patients come in at the door one after the
-- other, faster than on the days before: one who finds the chairs and the
-- gurney taken walks out again, so the examination table must be kept
-- busy. The lamp earns nothing.
levelDesc.lampScore = 0
shift {
    patients = { { 3000, look = "bo" }, { 4000 }, { 4000, look = "cy" }, { 4000 }, { 4000, look = "bo" },
                 { 6000, "visitor" }, { 8000, "closing" } },
}
