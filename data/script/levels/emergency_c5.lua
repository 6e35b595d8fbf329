-- The emergency department's last challenge day (day 14 of episode 5, run
-- after the room's script): the day is lost when two things alike are put
-- on the heroine's tray one after the other, so every hurt wrist's splint
-- and gauze pad are fetched in turn. The dispensers hold three each,
-- refilled at the supplies. Ten patients: five hurt wrists, a crash and a
-- burn among them.
shift {
    day = "stocked", stock = 3,
    patients = { { 5000, "crash" }, { 6000, "wrist" }, { 4000, "cut" }, { 4000, "burn" }, { 20000, "wrist" } },
}
