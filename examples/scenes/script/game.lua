-- Kesh.createScene("game") makes the scene from the blueprint scenes.game and
-- registers it under that name; Kesh.gotoScene("game") then shows it from
-- the next frame on (and only a created scene can be shown).
scenes.game = { class = "Scene", onActivate = function(self) print("game shown") end }
local game = Kesh.createScene("game")

-- Nodes put into a scene with addComponent show and take input only while
-- it is the current scene, beneath the scene's dialogs.
game:addComponent({ class = "Sprite", name = "background", draw = "color", size = { 640, 480 },
                color = { r = 0.1, g = 0.35, b = 0.15 } })
game:addComponent({ class = "Label", name = "title", font = "pixel:ui", text = "GAME", textScale = 40,
                x = 320, y = 120, anchor = "top" })
game:addComponent({ class = "Button", name = "pause", image = "button:ui", x = 260, y = 260,
                label = { font = "pixel:ui", text = "PAUSE", textScale = 20 },
                onClick = function() game:openDialog(game:createDialog("pause")) end })

-- A dialog's blueprint is a table in "dialogs": scene:createDialog("pause")
-- makes one, scene:openDialog shows it above the scene, and while it is
-- there nothing of the scene takes input; scene:removeDialog takes it away.
-- Its buttons send their names to it.
blueprints.frame = { class = "DialogPainter", section = "ui",
                     images = { "tl", "top", "tr", "left", "centre", "right", "bl", "bottom", "br" } }
dialogs.pause = { class = "Dialog", painter = "frame", minWidth = 300, minHeight = 200, autoCenter = true,
    coverColor = { a = 0.5, r = 0, g = 0, b = 0 },
    components = {
        { class = "Button", name = "resume", image = "button:ui", x = 90, y = 40,
          label = { font = "pixel:ui", text = "RESUME", textScale = 20 } },
        { class = "Button", name = "quit", image = "button:ui", x = 90, y = 120,
          label = { font = "pixel:ui", text = "TITLE", textScale = 20 } } },
    handleCommand = function(self, command)
        print("pause: " .. command)
        scene:removeDialog(self)
        if command == "quit" then Kesh.gotoScene("splash") end
    end }
