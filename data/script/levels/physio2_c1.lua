-- Episode 4's first challenge day in the physiotherapy department (day 2,
-- run after the room's script): no ice pack or bandage is to be wasted.
-- Three ankles come among eight patients, whose balloon asks at the table
-- for both before the treadmill; a product taken off the tray again loses
-- the day.
shift {
    patients = {
        { 1000, "ankle" }, { 3000, "shoulder" }, { 3000, "back" }, { 3000, "knee" }, { 3000, "ankle" },
        { 3000, "shoulder" }, { 3000, "knee" }, { 3000, "ankle" },
    },
}
