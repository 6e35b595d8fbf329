-- The services of the scene example, created in this order. "SceneManager"
-- gives scripts Kesh.createScene and Kesh.gotoScene, and opens the scene
-- "splash" once the game has started.
return {
    { name = "Application", gameId = "ScenesExample", language = "en" },
    { name = "GameTree" },
    { name = "AnimTree" },
    { name = "SoundManager" },
    { name = "SceneManager" },
    { name = "GameWindow", width = 640, height = 480, fullScreen = false },
    { name = "InputHandler" },
    { name = "Renderer" },
    { name = "ResourceManager", file = "resources.lua" },
    { name = "TaskManager", maxFps = 60 },
    { name = "Lua", files = { { file = "script/title.lua" }, { file = "script/game.lua" } } },
}
