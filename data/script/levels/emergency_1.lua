-- The emergency department's first shift (day 1 of episode 5, run after
-- the room's script): a cut, a broken arm and a burn, then three more of
-- them, a few seconds apart.
shift {
    patients = {
        { 1000, "cut" }, { 3000, "fracture" }, { 3000, "burn" }, { 4000, "fracture" }, { 3000, "cut" },
        { 3000, "burn" },
    },
    easier = { patience = 1000 },
    harder = { patience = -500, first = "cut" },
}
