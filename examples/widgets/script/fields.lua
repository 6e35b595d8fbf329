-- A one-line text field: a click gives it the keyboard, Return ends the
-- entry. The pixel font has capitals and digits only, so the field takes
-- only those.
local field = gameTree:addChild({ class = "InputLabel", name = "name", draw = "color", size = { 300, 48 },
    x = 160, y = 60, color = { r = 0.15, g = 0.15, b = 0.3 }, maxLength = 12,
    filter = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
    label = { class = "Label", name = "nameText", font = "pixel:ui", textScale = 28, x = 12, y = 10 } })
field.onReturn = function(self) print("name: " .. self:getChild("nameText").text) end
