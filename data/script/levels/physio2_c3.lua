-- Episode 4's third challenge day in the physiotherapy department (day 8,
-- run after the room's script): the heroine is to wait at a free station
-- (a click on it sends her there) before its patient is sent to it. Nine
-- patients of the three stations, four seconds apart in threes.
shift {
    patients = {
        { 1000, "knee" }, { 4000, "back" }, { 4000, "shoulder" }, { 8000, "back" }, { 4000, "knee" },
        { 4000, "shoulder" }, { 8000, "knee" }, { 4000, "shoulder" }, { 4000, "back" },
    },
}
