-- Episode 4 in the physiotherapy department: the same room as episode 3's
-- (script/rooms/physio.lua, run first), with icons of its own: its level's
-- icon section is "physio2_icons", which holds the department's station and
-- product icons and episode 4's challenge icons, so that its challenge days
-- show theirs and not episode 3's.
dofile("script/rooms/physio.lua")

levelDesc.name = "physio2"
levelDesc.resourceSection = "physio2"

-- Episode 4's two kinds of patient besides the department's five, each
-- with a step the player acts out in the gesture dialog over the station:
--   hip   (a hip pad): her leg swung out on the table, the dot dragged to
--         the right; then the treadmill;
--   elbow (an elbow brace): her arm curled at the weights, the dot drawn
--         down, round and up again along the U.
physioArrivals.file = "script/rooms/physio2.lua"
physioArrivals.kinds.hip = { "swing", "walk" }
physioArrivals.kinds.elbow = { "curl" }
physioArrivals.kindList = "back, knee, shoulder, ankle, athlete, hip or elbow"
levelDesc.treatments.swing = { gestures = { { shape = "right", anim = "work" } }, duration = 300,
                               treatmentDuration = 1000, animation = "work", stepCompleteSound = "work_start:sound",
                               workIcon = "table:physio2_icons" }
levelDesc.treatments.curl = { gestures = { { shape = "u", anim = "work" } }, duration = 300,
                              treatmentDuration = 1000, animation = "work", stepCompleteSound = "work_start:sound",
                              workIcon = "weights:physio2_icons" }
for _, object in ipairs(levelDesc.objects) do
    -- The gesture stands over the table's middle, and left of the weights'
    -- bench so that the whole U stays on the screen.
    if object.name == "table" then
        table.insert(object.treatments, "swing")
        object.gesturePos = { x = 820, y = 560 }
    elseif object.name == "weights" then
        table.insert(object.treatments, "curl")
        object.gesturePos = { x = 1640, y = 600 }
    end
end
