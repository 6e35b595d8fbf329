-- Identity of this build of the game.
GAME_TITLE = "Kesh Hospital"
