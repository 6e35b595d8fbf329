-- The services of the widget example, created in this order. "SceneManager"
-- makes the class "Dialog" known, and "InputHandler" hands the mouse and the
-- keys to the widgets.
return {
    { name = "Application", gameId = "WidgetsExample", language = "en" },
    { name = "GameTree" },
    { name = "AnimTree" },
    { name = "SoundManager" },
    { name = "SceneManager" },
    { name = "GameWindow", width = 640, height = 480, fullScreen = false },
    { name = "InputHandler" },
    { name = "Renderer" },
    { name = "ResourceManager", file = "resources.lua" },
    { name = "TaskManager", maxFps = 60 },
    { name = "Lua", files = { { file = "script/scene.lua" }, { file = "script/text.lua" },
                              { file = "script/buttons.lua" }, { file = "script/fields.lua" },
                              { file = "script/switches.lua" }, { file = "script/sliders.lua" },
                              { file = "script/carousel.lua" }, { file = "script/dialogs.lua" } } },
}
