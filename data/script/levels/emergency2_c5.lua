-- Episode 6's last challenge day in the emergency department (day 14, run
-- after the room's script): ten patients four seconds apart, four of them
-- burns, the least patient of the episode's challenge days; the day asks
-- that the burns' dressings take only a few seconds in all.
shift {
    patients = {
        { 1000, "burn" }, { 4000, "cut" }, { 4000, "fracture" }, { 4000, "burn" }, { 4000, "crash" },
        { 4000, "wrist" }, { 4000, "burn" }, { 4000, "cut" }, { 4000, "fracture" }, { 4000, "burn" },
    },
    heartDropTime = 2200,
}
