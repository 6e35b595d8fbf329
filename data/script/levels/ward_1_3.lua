-- The ward's first day played hard (run after its level script): one more
-- patient for the examination comes in first, two seconds after the
-- visitors, and they all lose a heart every eight seconds.
addWardPatients({ { 2000, "checkup" } }, 3)
wardFirstDayPatience(8000)
