-- The ward's first day played easy (run after its level script): its
-- patients lose a heart only every twelve seconds.
wardFirstDayPatience(12000)
