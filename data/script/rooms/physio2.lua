-- Episode 4 in the physiotherapy department: the same room as episode 3's
-- (script/rooms/physio.lua, run with this description of what differs),
-- with icons of its own: its level's icon section is "physio2_icons", which
-- holds the department's station and product icons and episode 4's
-- challenge icons, so that its challenge days show theirs and not episode
-- 3's.
--
-- Episode 4's two kinds of patient besides the department's, each with a
-- step the player acts out in the gesture dialog over the station:
--   hip   (a hip pad): her leg swung out on the table, the dot dragged to
--         the right; then the treadmill;
--   elbow (an elbow brace): her arm curled at the weights, the dot drawn
--         down, round and up again along the U.
assert(loadfile("script/rooms/physio.lua"))({
    file = "script/rooms/physio2.lua",
    name = "physio2",
    resourceSection = "physio2",
    kinds = { { "hip", { "swing", "walk" } }, { "elbow", { "curl" } } },
    treatments = {
        swing = { gestures = { { shape = "right", anim = "work" } }, duration = 300, treatmentDuration = 1000,
                  animation = "work", stepCompleteSound = "work_start:sound", workIcon = "table:physio2_icons" },
        curl = { gestures = { { shape = "u", anim = "work" } }, duration = 300, treatmentDuration = 1000,
                 animation = "work", stepCompleteSound = "work_start:sound", workIcon = "weights:physio2_icons" },
    },
    -- The gesture stands over the table's middle, and left of the weights'
    -- bench so that the whole U stays on the screen.
    stations = {
        table = { treatments = { "swing" }, gesturePos = { x = 820, y = 560 } },
        weights = { treatments = { "curl" }, gesturePos = { x = 1640, y = 600 } },
    },
})
