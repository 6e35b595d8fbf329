-- Episode 6's fourth challenge day in the emergency department (day 11,
-- run after the room's script): eight patients coming six seconds apart,
-- among them a crash and a hurt wrist with two steps each; the day asks
-- for a calm pace, never too many treatments begun within ten seconds.
shift {
    patients = {
        { 1000, "cut" }, { 6000, "burn" }, { 6000, "fracture" }, { 6000, "crash" }, { 6000, "cut" },
        { 6000, "wrist" }, { 6000, "fracture" }, { 6000, "burn" },
    },
}
