-- The emergency department's first shift (day 1 of episode 5, run after
-- the room's script): a cut, a broken arm and a burn, then three more of
-- them, a few seconds apart.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "cut" },
    { trigger = "patient", delay = 3000, kind = "fracture" },
    { trigger = "patient", delay = 3000, kind = "burn" },
    { trigger = "patient", delay = 4000, kind = "fracture" },
    { trigger = "patient", delay = 3000, kind = "cut" },
    { trigger = "patient", delay = 3000, kind = "burn" },
}
