-- The diamond room's level: a floor and the thirteen presents "diamond" .. n,
-- each a "DiamondObject" with its price tag at "tagPos". A present's two
-- variations are its wrapped form and, once its upgrade "diamond" .. n is
-- bought, its bought form; the level makes the one that matches the
-- profile, and makes the entry again when the present is bought.
local floor = { class = "Sprite", name = "floor", draw = "color", size = { 1024, 768 },
                color = { r = 0.3, g = 0.2, b = 0.35 } }

local function place(n)
    local column, row = (n - 1) % 7, math.floor((n - 1) / 7)
    return 60 + column * 136, 120 + row * 240
end

local objects = {}
for n = 1, 13 do
    local x, y = place(n)
    local group = "diamond" .. n
    objects[n] = { name = group, variations = {
        { class = "DiamondObject", upgradeGroup = group, image = "present" .. n .. ":diamond_scene",
          x = x, y = y, tagPos = { 48, 130 } },
        { class = "DiamondObject", upgradeGroup = group, upgradeChoice = "upgrade",
          image = "bought" .. n .. ":diamond_scene", x = x, y = y },
    } }
end

levelDesc = {
    class = "RoamingLevel",
    name = "diamond_scene",
    children = { floor },
    objects = objects,
    animateBuy = function(self, textId, object) end,
}
