-- Episode 6's room: the emergency department again (script/rooms/emergency.lua),
-- under a name of its own so that its days' levels (emergency2_N,
-- emergency2_cN) are apart from episode 5's, with icons of its own: its
-- level's icon section is "emergency2_icons", which holds the department's
-- station and product icons and episode 6's challenge icons, so that its
-- challenge days show theirs and not episode 5's.
dofile("script/rooms/emergency.lua")

levelDesc.resourceSection = "emergency2"
for _, treatment in pairs(levelDesc.treatments) do
    if type(treatment.workIcon) == "string" then
        treatment.workIcon = treatment.workIcon:gsub(":emergency_icons$", ":emergency2_icons")
    end
end

-- Episode 6's own kind of patient besides the department's five: a sprained
-- ankle (on a crutch, her ankle bandaged), whose balloon asks at the
-- stretcher for a gauze pad from the box, strapped round her ankle there.
-- A wrist's splint and gauze and an ankle's gauze are two different
-- dressings ("dress" and "strap").
emergencyArrivals.file = "script/rooms/emergency2.lua"
emergencyArrivals.kinds.sprain = { "strap" }
emergencyArrivals.kindList = "cut, fracture, burn, wrist, crash or sprain"
levelDesc.treatments.strap = { products = { "#gauze" }, duration = 500, animation = "work" }
for _, object in ipairs(levelDesc.objects) do
    if object.name == "stretcher" then table.insert(object.treatments, "strap") end
end

-- Episode 6's story days (script/levels/emergency2_1.lua ... call
-- emergency2Day) are days of a department as script/game_scene.lua's
-- departmentDay sets them up.
emergency2Day = departmentDay

-- A day played easy (its _1 script): waiting patients lose their hearts
-- half a second more slowly. Played hard (its _3 script): a quarter of a
-- second sooner, and one more patient, of the day's last kind, comes in
-- first.
function emergency2EasierDay()
    easierDay(500)
end

function emergency2HarderDay()
    local last = levelDesc.triggers[#levelDesc.triggers]
    harderDay(250, last and last.kind or "cut")
end
