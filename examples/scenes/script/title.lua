-- A scene's blueprint is a table in "scenes"; its "components" are the nodes
-- it starts with. The game opens the scene "splash" once it has started.
scenes.splash = { class = "Scene",
    components = {
        { class = "Sprite", name = "background", draw = "color", size = { 640, 480 },
          color = { r = 0.1, g = 0.12, b = 0.3 } },
        { class = "Label", name = "title", font = "pixel:ui", text = "TITLE", textScale = 40,
          x = 320, y = 120, anchor = "top" },
        { class = "Button", name = "play", image = "button:ui", x = 260, y = 260,
          label = { font = "pixel:ui", text = "PLAY", textScale = 20 } } },
    onActivate = function(self) print("title shown") end }

-- A button of a scene sends its name to the scene's handleCommand.
scenes.splash.handleCommand = function(self, command)
    if command == "play" then Kesh.gotoScene("game") end
end
