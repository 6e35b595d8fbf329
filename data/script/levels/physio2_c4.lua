-- Episode 4's fourth challenge day in the physiotherapy department (day
-- 11, run after the room's script): a run at the desk scores only when it
-- begins with three patients waiting there. Nine patients in three groups,
-- an ankle (an ice pack and a bandage, then the treadmill) in the second
-- and an athlete (the treadmill, then the weights) in the third.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "back" },
    { trigger = "patient", delay = 3000, kind = "knee" },
    { trigger = "patient", delay = 3000, kind = "shoulder" },
    { trigger = "patient", delay = 9000, kind = "ankle" },
    { trigger = "patient", delay = 3000, kind = "shoulder" },
    { trigger = "patient", delay = 3000, kind = "back" },
    { trigger = "patient", delay = 9000, kind = "athlete" },
    { trigger = "patient", delay = 3000, kind = "back" },
    { trigger = "patient", delay = 3000, kind = "shoulder" },
}
