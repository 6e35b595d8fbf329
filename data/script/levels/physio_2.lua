-- The department's second story day (day 3 of episode 3, run after the
-- room's script): the first ankles come, whose balloon asks at the table for
-- an ice pack and a bandage from the dispensers before the treadmill;
-- patients of the three stations between them.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "ankle" },
    { trigger = "patient", delay = 3000, kind = "shoulder" },
    { trigger = "patient", delay = 3000, kind = "back" },
    { trigger = "patient", delay = 3000, kind = "knee" },
    { trigger = "patient", delay = 3000, kind = "ankle" },
    { trigger = "patient", delay = 3000, kind = "shoulder" },
    { trigger = "patient", delay = 3000, kind = "knee" },
}
