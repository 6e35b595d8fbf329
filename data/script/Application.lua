-- The services of the game, created in this order.
return {
    { name = "Application", gameId = "KeshHospital", language = "en", gameVersion = "1.0" },
    { name = "Random" },
    { name = "SettingsManager" },
    { name = "SoundManager" },
    { name = "ParticleManager" },
    { name = "ResourceManager", file = "resources/sounds.lua" },
    { name = "PlayerManager" },
    { name = "GameTree" },
    { name = "AnimTree" },
    { name = "GameWindow", width = 1024, height = 768, unitWidth = 1024, unitHeight = 768, fullScreen = false },
    { name = "InputHandler" },
    { name = "Renderer" },
    { name = "TaskManager", maxFps = 60 },
    { name = "Lua", files = { { file = "script/scene.lua" }, { file = "script/sounds.lua" },
                              { file = "script/particles.lua" } } },
}
