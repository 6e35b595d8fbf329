-- The saved profile of the README's picture of a day's level start: a
-- player who has won the first five days of episode 1, the fifth (the day
-- with a mouse) with two stars, its mouse found and its goal reached.
playerManager = { currentPlayer = "Tester", players = { { class = "Player", _name = "Tester", _rev = 1,
    properties = { hasSeenIntro = true }, neverShowHints = { "CHALLENGE_MAP_START" },
    upgrades = { trophy7 = { s = "upgrade", variations = { upgrade = 3 } } },
    _unlockedEpisode = 1, _unlockedShift = 6,
    sh = { { { hhs = 31, hssa = 3, ntsf = 1, sua = true }, { hhs = 33, hssa = 2, ntsf = 1, sua = true },
             { hhs = 16, hssa = 1, ntsf = 1, sua = true, hcc = true }, { hhs = 30, hssa = 3, ntsf = 1, sua = true },
             { hhs = 45, hssa = 2, ntsf = 1, sua = true, fms = true, hcc = true }, { sua = true } } } } } }
