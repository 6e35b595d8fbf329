-- The department's second story day (day 3 of episode 5, run after the
-- room's script): the first hurt wrists come, whose balloon asks at the
-- stretcher for a splint and gauze from the dispensers before the plaster
-- table; patients of the three stations between them.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "wrist" },
    { trigger = "patient", delay = 3000, kind = "cut" },
    { trigger = "patient", delay = 3000, kind = "burn" },
    { trigger = "patient", delay = 3000, kind = "fracture" },
    { trigger = "patient", delay = 3000, kind = "wrist" },
    { trigger = "patient", delay = 3000, kind = "cut" },
    { trigger = "patient", delay = 3000, kind = "cut" },
}
