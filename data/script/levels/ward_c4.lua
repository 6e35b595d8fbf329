-- The ward's fourth challenge day (episode 2, day 11; run after the room's
-- script): patients are to leave golden, two at a time. A patient waits
-- with seven hearts; the entertainer's visit on her chair gives her the
-- eighth and the examination the ninth, the golden one. Two golden patients
-- checked out together at the desk make a golden pair. Ann, Bo and Cy wait
-- as the shift begins (Cy on the gurney, where the entertainer does not
-- go), and patients come in at the door two at a time, once the chairs
-- have had time to free up. The lamp earns nothing.
levelDesc.lampScore = 0
shift {
    patients = { { 9000, look = "bo" }, { 1000 }, { 9000, look = "cy" }, { 1000, look = "bo" }, { 2000, "visitor" },
                 { 11000, "closing" } },
}
