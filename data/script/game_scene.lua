-- The scene in which a shift is played: it runs the room's scripts and
-- builds the level from the global "levelDesc".
scenes.game = {
    class = "GameScene",
}
