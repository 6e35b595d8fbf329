-- Two switches of one radio group (checking one unchecks the other), and a
-- link button that opens its address in the desktop's browser.
for i, x in ipairs({ 20, 70 }) do
    local option = gameTree:addChild({ class = "Switch", name = "option" .. i, image = "check:ui", x = x, y = 130,
        group = 1, checked = i == 1 })
    option.checkedChanged = function(self) print(self.name .. " " .. tostring(self.checked)) end
end
gameTree:addChild({ class = "ButtonURL", name = "web", image = "web:ui", x = 120, y = 130,
                    url = "https://example.com/" })
