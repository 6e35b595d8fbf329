-- The saved profile of the README's picture of the ward: a player who has
-- won the clinic's first three days, the fourth (a visit to the ward) open
-- and selected, so that its level start opens by itself on the map.
playerManager = { currentPlayer = "Tester", players = { { class = "Player", _name = "Tester", _rev = 1,
    properties = { hasSeenIntro = true }, neverShowHints = { "CHALLENGE_MAP_START" },
    upgrades = { trophy7 = { s = "upgrade", variations = { upgrade = 3 } } },
    _unlockedEpisode = 1, _unlockedShift = 4, _episodeId = 1, _shiftId = 4,
    sh = { { { hhs = 31, hssa = 3, ntsf = 1, sua = true }, { hhs = 33, hssa = 3, ntsf = 1, sua = true },
             { hhs = 16, hssa = 1, ntsf = 1, sua = true, hcc = true }, { sua = true } } } } } }
