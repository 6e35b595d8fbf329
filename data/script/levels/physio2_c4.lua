-- Episode 4's fourth challenge day in the physiotherapy department (day
-- 11, run after the room's script): a run at the desk scores only when it
-- begins with three patients waiting there. Nine patients in three groups,
-- an ankle (an ice pack and a bandage, then the treadmill) in the second
-- and an athlete (the treadmill, then the weights) in the third.
shift {
    patients = {
        { 1000, "back" }, { 3000, "knee" }, { 3000, "shoulder" }, { 9000, "ankle" }, { 3000, "shoulder" },
        { 3000, "back" }, { 9000, "athlete" }, { 3000, "back" }, { 3000, "shoulder" },
    },
}
