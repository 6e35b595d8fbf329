-- The department's second story day (day 3 of episode 3, run after the
-- room's script): the first ankles come, whose balloon asks at the table for
-- an ice pack and a bandage from the dispensers before the treadmill;
-- patients of the three stations between them.
shift {
    patients = {
        { 1000, "ankle" }, { 3000, "shoulder" }, { 3000, "back" }, { 3000, "knee" }, { 3000, "ankle" },
        { 3000, "shoulder" }, { 3000, "knee" },
    },
}
