-- Episode 4's third challenge day in the physiotherapy department (day 8,
-- run after the room's script): the heroine is to wait at a free station
-- (a click on it sends her there) before its patient is sent to it. Nine
-- patients of the three stations, four seconds apart in threes.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "knee" },
    { trigger = "patient", delay = 4000, kind = "back" },
    { trigger = "patient", delay = 4000, kind = "shoulder" },
    { trigger = "patient", delay = 8000, kind = "back" },
    { trigger = "patient", delay = 4000, kind = "knee" },
    { trigger = "patient", delay = 4000, kind = "shoulder" },
    { trigger = "patient", delay = 8000, kind = "knee" },
    { trigger = "patient", delay = 4000, kind = "shoulder" },
    { trigger = "patient", delay = 4000, kind = "back" },
}
