-- Episode 4's first challenge day in the physiotherapy department (day 2,
-- run after the room's script): no ice pack or bandage is to be wasted.
-- Three ankles come among eight patients, whose balloon asks at the table
-- for both before the treadmill; a product taken off the tray again loses
-- the day.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "ankle" },
    { trigger = "patient", delay = 3000, kind = "shoulder" },
    { trigger = "patient", delay = 3000, kind = "back" },
    { trigger = "patient", delay = 3000, kind = "knee" },
    { trigger = "patient", delay = 3000, kind = "ankle" },
    { trigger = "patient", delay = 3000, kind = "shoulder" },
    { trigger = "patient", delay = 3000, kind = "knee" },
    { trigger = "patient", delay = 3000, kind = "ankle" },
}
