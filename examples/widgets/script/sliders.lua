-- A slider: the centre of its knob is dragged along the track from
-- (minX, minY) to (maxX, maxY), and the value runs from minValue to maxValue.
local volume = gameTree:addChild({ class = "Slider", name = "volume", image = "track:ui", x = 200, y = 142,
    minX = 12, minY = 8, maxX = 228, maxY = 8, maxValue = 100, value = 50, button = "knob:ui" })
volume.valueChanged = function(self) print("volume " .. self.value) end
