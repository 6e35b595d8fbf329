-- The services of the game, created in this order.
return {
    { name = "Application", gameId = "MinimalGame", language = "en" },
    { name = "GameTree" },
    { name = "AnimTree" },
    { name = "SoundManager" },
    { name = "GameWindow", width = 640, height = 480, fullScreen = false },
    { name = "Renderer" },
    { name = "ResourceManager", file = "resources.lua" },
    { name = "TaskManager", maxFps = 60 },
    { name = "Lua", files = { { file = "script/main.lua" } } },
}
