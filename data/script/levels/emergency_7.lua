-- The department's seventh story day (day 10 of episode 5, run after the
-- room's script): nine patients of every kind, two crashes among them
-- (stitched, then put in a cast), and waiting patients lose a heart every
-- 2.2 s. The day's story challenge asks that no two patients of one kind
-- be treated one after another, so a crash's cast waits for another
-- patient's step between.
shift {
    patients = {
        { 1000, "crash" }, { 4000, "burn" }, { 5000, "fracture" }, { 5000, "cut" }, { 5000, "wrist" },
        { 5500, "burn" }, { 5000, "crash" }, { 6000, "burn" }, { 8000, "cut" },
    },
    heartDropTime = 2200,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "crash" },
}
