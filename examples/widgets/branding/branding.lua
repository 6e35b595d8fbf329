-- Run before every other script of the game: the window's title.
GAME_TITLE = "Widgets"
