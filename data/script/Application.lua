-- The game's services, created in this order. When they are all set up,
-- the game makes sure a player profile exists and opens the scene "splash".

-- The volumes of a first start (saved settings replace them).
defaultMusicVolume = 0.8
defaultSoundVolume = 0.8

return {
    { name = "Application", gameId = "KeshHospital", language = "en", gameVersion = "1.0" },
    { name = "Random" },
    { name = "SettingsManager" },
    { name = "SoundManager" },
    { name = "ParticleManager" },
    { name = "PlayerManager" },
    { name = "GameTree" },
    { name = "AnimTree" },
    { name = "SceneManager" },
    { name = "GameWindow", width = 1024, height = 768, unitWidth = 1024, unitHeight = 768, fullScreen = false },
    { name = "HardwareCheck", usingBuffering = true },
    { name = "InputHandler" },
    { name = "CheatManager" },
    { name = "Renderer" },
    { name = "ResourceManager", compiledFile = "resources/resources.lua", file = "resources/sounds.lua" },
    { name = "TaskManager", maxFps = 60 },
    { name = "Lua", files = { { file = "script/dialogs.lua" }, { file = "script/ui_style.lua" },
                              { file = "script/map.lua" }, { file = "script/menu_pages.lua" },
                              { file = "script/map_days.lua" }, { file = "script/star_scores.lua" },
                              { file = "script/hints.lua" }, { file = "script/room_floor.lua" },
                              { file = "script/game_scene.lua" }, { file = "script/splash.lua" },
                              { file = "script/profiles.lua" },
                              { file = "script/story_animations.lua" },
                              { file = "script/player.lua" }, { file = "script/challenges.lua" },
                              { file = "script/trophies.lua" }, { file = "script/diamonds.lua" },
                              { file = "script/minigames.lua" }, { file = "script/gestures.lua" } } },
}
