-- A title in the project's pixel font that fades in over the first second,
-- and the logo walking a closed path below it at a steady speed.

local title = gameTree:addChild({ class = "Label", name = "title", font = "pixel", section = "ui",
    text = "KESH ENGINE", x = 512, y = 96, anchor = { type = "center" }, textScale = 42,
    color0 = { r = 1, g = 0.8, b = 0.2 }, alpha = 0 })
Kesh.animTree:addGroup("title"):add({ class = "ModifierAlpha", client = title, startAlpha = 0, endAlpha = 1,
    duration = 1000 })

-- The path's corners, walked in order and back to the first.
local path = { { 160, 664 }, { 864, 664 }, { 864, 704 }, { 160, 704 } }
local speed = 300  -- pixels per second

local walker = gameTree:addChild({ class = "Sprite", name = "walker", image = "logo:demo",
    anchor = { type = "center" }, x = path[1][1], y = path[1][2] })
walker.corner = 1
walker.onTick = function(self, dt)
    local step = speed * dt / 1000
    while step > 0 do
        local target = path[self.corner % #path + 1]
        local dx, dy = target[1] - self.x, target[2] - self.y
        local distance = math.sqrt(dx * dx + dy * dy)
        if distance > step then
            self.x, self.y = self.x + dx * step / distance, self.y + dy * step / distance
            step = 0
        else
            self.x, self.y = target[1], target[2]
            self.corner = self.corner % #path + 1
            step = step - distance
        end
    end
end
