-- The department's second story day (day 3 of episode 5, run after the
-- room's script): the first hurt wrists come, whose balloon asks at the
-- stretcher for a splint and gauze from the dispensers before the plaster
-- table; patients of the three stations between them.
shift {
    patients = {
        { 1000, "wrist" }, { 3000, "cut" }, { 3000, "burn" }, { 3000, "fracture" }, { 3000, "wrist" },
        { 3000, "cut" }, { 3000, "cut" },
    },
    easier = { patience = 1000 },
    harder = { patience = -500, first = "wrist" },
}
