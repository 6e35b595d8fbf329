-- A dialog painted from nine pieces, shown by the button "more". While a
-- dialog is in the tree and visible, nothing drawn before it takes input,
-- so it stays hidden until it is shown.
blueprints.panel = { class = "DialogPainter", section = "ui",
                     images = { "tl", "top", "tr", "left", "centre", "right", "bl", "bottom", "br" } }
local dialog
gameTree:addChild({ class = "Button", name = "more", image = "button:ui", x = 500, y = 60,
    label = { font = "pixel:ui", text = "MORE", textScale = 28 },
    onClick = function() dialog.visible = true dialog:show() end })
dialog = gameTree:addChild({ class = "Dialog", name = "panel", painter = "panel", minWidth = 300, minHeight = 200,
    autoCenter = true, coverColor = { a = 0.5, r = 0, g = 0, b = 0 }, visible = false,
    components = { { class = "Button", name = "close", image = "button:ui", x = 90, y = 120,
                     label = { font = "pixel:ui", text = "CLOSE", textScale = 20 } } } })
-- A button without an onClick of its own sends its name to the dialog.
dialog.handleCommand = function(self, command)
    print("command " .. command)
    if command == "close" then
        self:close()
        self.visible = false
    end
end
