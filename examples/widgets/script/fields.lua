-- A one-line text field: a click gives it the keyboard, Return ends the
-- entry. The pixel font draws digits, a few signs and plain letters (its
-- small letters as capitals); the field takes the letters and digits only.
local field = gameTree:addChild({ class = "InputLabel", name = "name", draw = "color", size = { 300, 48 },
    x = 160, y = 60, color = { r = 0.15, g = 0.15, b = 0.3 }, maxLength = 12,
    filter = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
    label = { class = "Label", name = "nameText", font = "pixel:ui", textScale = 28, x = 12, y = 10 } })
field.onReturn = function(self) print("name: " .. self:getChild("nameText").text) end
