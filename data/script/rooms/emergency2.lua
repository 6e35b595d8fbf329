-- Episode 6's room: the emergency department again (script/rooms/emergency.lua,
-- run with this description of what differs), with icons of its own: its
-- level's icon section is "emergency2_icons", which holds the department's
-- station and product icons and episode 6's challenge icons, so that its
-- challenge days show theirs and not episode 5's. Its days' levels
-- (emergency2_N, emergency2_cN) are apart from episode 5's.
--
-- Episode 6's own kind of patient besides the department's five: a sprained
-- ankle (on a crutch, her ankle bandaged), whose balloon asks at the
-- stretcher for a gauze pad from the box, strapped round her ankle there.
-- A wrist's splint and gauze and an ankle's gauze are two different
-- dressings ("dress" and "strap").
assert(loadfile("script/rooms/emergency.lua"))({
    file = "script/rooms/emergency2.lua",
    resourceSection = "emergency2",
    kinds = { { "sprain", { "strap" } } },
    treatments = { strap = { products = { "#gauze" }, duration = 500, animation = "work" } },
    stations = { stretcher = { treatments = { "strap" } } },
})
