-- A threshold clock and a typing label. The clock shows its face where the
-- grey mask (growing clockwise from 12 o'clock) is within its progress; the
-- label shows the first letters of its text. Both step on after half a
-- second: the clock from a quarter to three quarters, the label from two
-- letters to four.

local clock = gameTree:addChild({ class = "ThresholdSprite", name = "clock", image = "clock_face:clock",
    thresholdMask = "clock_mask", section = "clock", x = 448, y = 160, progress = 0.25 })

local typing = gameTree:addChild({ class = "TypeLabel", name = "typing", font = "pixel", section = "ui",
    text = "HELLO", x = 64, y = 480, textScale = 56, characterIndex = 2 })

local elapsed = 0
clock.onTick = function(self, dt)
    elapsed = elapsed + dt
    if elapsed >= 500 then
        self.progress = 0.75
        typing.characterIndex = 4
    end
end
