-- The department's seventh story day (day 10 of episode 5, run after the
-- room's script): nine patients of every kind, two crashes among them
-- (stitched, then put in a cast), and waiting patients lose a heart every
-- 2.2 s. The day's story challenge asks that no two patients of one kind
-- be treated one after another, so a crash's cast waits for another
-- patient's step between.
levelDesc.values.heartDropTime = 2200
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "crash" },
    { trigger = "patient", delay = 4000, kind = "burn" },
    { trigger = "patient", delay = 5000, kind = "fracture" },
    { trigger = "patient", delay = 5000, kind = "cut" },
    { trigger = "patient", delay = 5000, kind = "wrist" },
    { trigger = "patient", delay = 5500, kind = "burn" },
    { trigger = "patient", delay = 5000, kind = "crash" },
    { trigger = "patient", delay = 6000, kind = "burn" },
    { trigger = "patient", delay = 8000, kind = "cut" },
}
