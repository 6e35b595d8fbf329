-- A button with four frames (normal, highlight, pressed, disabled) and a
-- label; Return and Escape click it too. It blinks before "onClick".
local ok = gameTree:addChild({ class = "Button", name = "ok", image = "button:ui", x = 20, y = 60,
    flash = true, fireKey = { "#0a", "#1b" }, downScale = 0.9, highlightAlpha = 0.3,
    clickSound = "click", soundSection = "game",
    label = { font = "pixel:ui", text = "OK", textScale = 28 } })
ok.onClick = function(self) print("clicked " .. self.name .. " with the pointer at " .. pointerAt()) end

-- Kesh.getMouseCursorPos() answers where the pointer is, at any time and in
-- any game: a table { x = ..., y = ... } in units, as nodes are placed.
function pointerAt()
    local pointer = Kesh.getMouseCursorPos()
    return pointer.x .. ", " .. pointer.y
end
