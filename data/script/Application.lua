-- The services of the game, created in this order.
return {
    { name = "Application", gameId = "KeshHospital", language = "en", gameVersion = "1.0" },
    { name = "TaskManager", maxFps = 60 },
}
