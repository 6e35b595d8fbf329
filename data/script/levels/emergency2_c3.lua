-- Episode 6's third challenge day in the emergency department (day 8, run
-- after the room's script): ten patients coming steadily, less patient
-- than before, so that there is always someone to treat; the day asks
-- that no treatment is done long after the one before. The shift closes
-- sooner after the last patient's arrival than on other days.
shift {
    patients = {
        { 1000, "cut" }, { 3000, "fracture" }, { 3500, "burn" }, { 3500, "crash" }, { 4000, "cut" },
        { 3500, "wrist" }, { 4000, "fracture" }, { 3500, "burn" }, { 4000, "crash" }, { 4000, "cut" },
    },
    heartDropTime = 2300,
    closeDelay = 12000,
}
