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
