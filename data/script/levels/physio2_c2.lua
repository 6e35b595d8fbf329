-- Episode 4's second challenge day in the physiotherapy department (day 5,
-- run after the room's script): steps done one after another, "IN A ROW!"
-- over the station from the second on. Sending a patient somewhere, or the
-- heroine to the desk, begins the row again, so the patients are best seen
-- to in threes: each sent to her station first, then the heroine called to
-- the three. Nine patients, in three groups of a bad back, a knee and a
-- shoulder.
shift {
    patients = {
        { 1000, "back" }, { 2000, "knee" }, { 2000, "shoulder" }, { 8000, "back" }, { 2000, "knee" },
        { 2000, "shoulder" }, { 8000, "back" }, { 2000, "knee" }, { 2000, "shoulder" },
    },
}
