-- The department's eighth story day (day 12 of episode 5, run after the
-- room's script): ten patients of every kind, two crashes and two wrists
-- among them, and waiting patients lose a heart every 2.1 s. The day's
-- story challenge asks that hardly anyone turn back at the door for want of
-- a free seat.
shift {
    patients = {
        { 1000, "cut" }, { 5500, "burn" }, { 7000, "wrist" }, { 11000, "fracture" }, { 6000, "crash" },
        { 11000, "cut" }, { 6000, "burn" }, { 7000, "fracture" }, { 6000, "wrist" }, { 11000, "crash" },
    },
    heartDropTime = 2100,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "crash" },
}
