-- The game's one script: a background, a ball that animations move, and a
-- square that its own onTick callback turns white after a second.

-- A sprite without an image is filled with its colour.
gameTree:addChild({ class = "Sprite", name = "background", draw = "color", size = { 640, 480 },
                    color = { r = 0.2, g = 0.3, b = 0.5 } })

-- The image "ball" of the section "game" (see resources.lua).
local ball = gameTree:addChild({ class = "Sprite", name = "ball", image = "ball:game", x = 40, y = 40 })

-- Steps that run one after the other: a move, the click sound once, a move.
ball:addSequentialAnimation(0, { x = 400, duration = 500 })
ball:addSequentialAnimation(0, { play = "click:game" })
ball:addSequentialAnimation(0, { y = 300, duration = 500 })

-- onTick(self, dt) runs every frame; dt is the frame's time in milliseconds.
local square = gameTree:addChild({ class = "Sprite", name = "square", draw = "color", size = { 40, 40 },
                                   x = 40, y = 400, color = { r = 0, g = 0, b = 0 } })
local elapsed = 0
square.onTick = function(self, dt)
    elapsed = elapsed + dt
    if elapsed >= 1000 then self.color = { r = 1, g = 1, b = 1 } end
end

-- A sound played over and over until Kesh.stopLoop stops it: the click
-- while the ball moves, stopped by a step of its own after the moves.
Kesh.loopSound("click:game")
ball:addSequentialAnimation(0, { call = function() Kesh.stopLoop("click:game") end })
