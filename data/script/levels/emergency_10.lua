-- The department's last story day (day 15 of episode 5, run after the
-- room's script): eleven patients of every kind, and waiting patients lose
-- a heart every 1.9 s. The day's story challenge asks for quick steps:
-- begun soon after the patient reached her station.
shift {
    patients = {
        { 1000, "wrist" }, { 12500, "crash" }, { 12500, "burn" }, { 8000, "fracture" }, { 6500, "cut" },
        { 7000, "crash" }, { 12500, "wrist" }, { 12500, "burn" }, { 8000, "cut" }, { 6500, "fracture" },
        { 7000, "crash" },
    },
    heartDropTime = 1900,
    easier = { patience = 1000 },
    harder = { patience = -500, first = "crash" },
}
