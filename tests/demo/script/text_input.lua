-- A name field: a click gives it the keyboard, typed letters join the name,
-- Return ends the entry and prints the name ("name: FLORENCE"). The pixel
-- font has capital letters, digits and a few signs; what it cannot show is
-- not taken.

local field = gameTree:addChild({ class = "InputLabel", name = "nameField", draw = "color",
    size = { 512, 96 }, x = 256, y = 320, color = { r = 0.15, g = 0.15, b = 0.3 }, maxLength = 12,
    label = { class = "Label", name = "nameText", font = "pixel", section = "ui", textScale = 42,
              x = 16, y = 24 } })

field.onReturn = function(self)
    print("name: " .. self:getChild("nameText").text)
end
