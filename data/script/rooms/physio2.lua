-- Episode 4 in the physiotherapy department: the same room as episode 3's
-- (script/rooms/physio.lua, run first), with icons of its own: its level's
-- icon section is "physio2_icons", which holds the department's station and
-- product icons and episode 4's challenge icons, so that its challenge days
-- show theirs and not episode 3's.
dofile("script/rooms/physio.lua")

levelDesc.name = "physio2"
levelDesc.resourceSection = "physio2"
