-- A small scene built from script: the logo, and a stage with three tiles
-- that take turns sliding to the right and back. The boxes move by their speed every frame;
-- modifiers in the named animation "boxes" change the speeds on time.

gameTree:addChild({ class = "Sprite", name = "background", draw = "color", size = { 1024, 768 },
                    color = { r = 0.1, g = 0.12, b = 0.18 } })
gameTree:addChild({ class = "Sprite", name = "logo", image = "logo:demo", x = 896, y = 32 })
local stage = gameTree:addChild({ class = "GameNode", name = "stage", x = 112, y = 184 })

-- Each box moves by its speed (pixels per second) every frame.
local function move(self, dt)
    self.x = self.x + (self.speed or 0) * dt / 1000
end

-- A step that sets a box's speed and ends in the same pass.
local function setSpeed(box, speed)
    return function()
        box.speed = speed
        return false
    end
end

local boxes = Kesh.animTree:addGroup("boxes")
for i = 1, 3 do
    local box = stage:addChild({ class = "Sprite", name = "box" .. i, image = "tiles", currentFrame = i - 1,
                                 scale = 2, y = (i - 1) * 160 })
    box.onTick = move
    boxes:add({ class = "ModifierDelay", duration = (i - 1) * 500 })
        :atEnd(setSpeed(box, 400))
        :atEnd({ class = "ModifierDelay", duration = 1000 })
        :atEnd(setSpeed(box, -400))
        :atEnd({ class = "ModifierDelay", duration = 1000 })
        :atEnd(setSpeed(box, 0))
end

-- The title and the walking logo.
dofile("script/title.lua")
