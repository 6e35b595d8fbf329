-- The clinic's last story day (day 15 of episode 1, run after the room's
-- script): twelve patients, the busiest shift of the episode; winning it
-- opens episode 2.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "weak" },
    { trigger = "patient", delay = 1500, kind = "fall" },
    { trigger = "patient", delay = 2000, kind = "cold" },
    { trigger = "patient", delay = 2500, kind = "sprain" },
    { trigger = "patient", delay = 2500 },
    { trigger = "patient", delay = 2500, kind = "weak" },
    { trigger = "patient", delay = 2500 },
    { trigger = "patient", delay = 2500, kind = "fall" },
    { trigger = "patient", delay = 2500 },
    { trigger = "patient", delay = 2500, kind = "weak" },
    { trigger = "patient", delay = 2500 },
    { trigger = "patient", delay = 2500 },
}
