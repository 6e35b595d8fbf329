-- The diamond room's level: a floor and the thirteen presents, each a
-- "DiamondObject" named "diamond" .. n with its price tag at "tagPos".
-- "boughtForms" holds the bought forms, made when a present is bought.
local floor = { class = "Sprite", name = "floor", draw = "color", size = { 1024, 768 },
                color = { r = 0.3, g = 0.2, b = 0.35 } }

local function place(n)
    local column, row = (n - 1) % 7, math.floor((n - 1) / 7)
    return 60 + column * 136, 220 + row * 250
end

local children, objects = { floor }, {}
for n = 1, 13 do
    local x, y = place(n)
    children[#children + 1] = { class = "DiamondObject", name = "diamond" .. n, image = "present" .. n .. ":diamond_scene",
                                x = x, y = y, tagPos = { 48, 130 } }
    objects[n] = { class = "DiamondObject", name = "diamond" .. n, image = "bought" .. n .. ":diamond_scene",
                   x = x, y = y, upgradeGroup = "diamond" .. n }
end

levelDesc = {
    class = "RoamingLevel",
    name = "diamond_scene",
    children = children,
    boughtForms = objects,
    animateBuy = function(self, textId, object) end,
}
