-- The saved profile of the README's picture of the map: a player who has
-- won days 1 and 2 of episode 1 (three stars and two) and played its first
-- challenge day, day 3 open next.
playerManager = { currentPlayer = "Tester", players = { { class = "Player", _name = "Tester", _rev = 1,
    properties = { hasSeenIntro = true }, neverShowHints = { "CHALLENGE_MAP_START" },
    _unlockedEpisode = 1, _unlockedShift = 4,
    sh = { { { hhs = 31, hssa = 3, ntsf = 1, sua = true }, { hhs = 33, hssa = 2, ntsf = 1, sua = true },
             { hhs = 5, hssa = 0, ntsf = 1, sua = true }, { sua = true } } } } } }
