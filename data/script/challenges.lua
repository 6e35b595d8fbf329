-- The shifts' challenges: "challenges"[episode][challenge number] is the
-- setup of a challenge day's challenge (its "class" names the kind, its
-- "goal" is a number or one for each difficulty, which the player's profile
-- picks; script/player.lua). Its text is "CHALLENGE" + episode + "_" +
-- challenge number, in which "%g" stands for the goal; its icon on the
-- challenge bar "challenge-icon" + challenge number, in the room's icon
-- section.
--
-- "storyChallenges"[episode][story number] is a story day's goal, set up
-- the same way: its text "STORY_CHALLENGE" + episode + "_" + story number
-- (the level start shows "STORY_TEASER" + episode + "_" + story number +
-- "_TEXT"), its icon "story-challenge-icon" + story number.
--
-- The clinic's challenge days: day 3 is won by its star (a challenge day
-- has only the first), day 6 lost by treating one patient twice in a row;
-- on day 9 the heroine's tray breaks (its level's "challenge" trigger) and
-- the star is to be earned with a smaller one; on day 12 walking tires her
-- (two seconds on her feet, one to rest) and the star is to be earned all
-- the same; day 14 asks for quick bonuses (a step begun soon after the
-- patient sat down, or sent to a station soon after she came in), fewer on
-- easy.
texts.CHALLENGE1_1 = "EARN THE STAR"
texts.CHALLENGE1_2 = "ALWAYS A NEW PATIENT"
texts.CHALLENGE1_3 = "THE TRAY BREAKS: EARN THE STAR"
texts.CHALLENGE1_4 = "WALKING TIRES: EARN THE STAR"
texts.CHALLENGE1_5 = "EARN %g QUICK BONUSES"
-- The floater over the heroine when she is tired out.
texts.TIRED_HERO = "SO TIRED!"

challenges = {
    { [1] = { class = "ScoreChallenge", scoreLevel = 1 },
      [2] = { class = "DontServeSamePatientChallenge" },
      [3] = { class = "BrokenTrayChallenge" },
      [4] = { class = "TiredHeroWalkingChallenge", inc = 0.5, drop = 0.2 },
      [5] = { class = "QuickBonusesChallenge", goal = { 4, 6, 8 } } },
}

-- The clinic's story days with a goal of their own besides the stars: day
-- 10 (story day 7) asks for quick bonuses, day 13 (story day 9) for a new
-- patient every time.
texts.STORY_CHALLENGE1_7 = "EARN %g QUICK BONUSES"
texts.STORY_TEASER1_7_TEXT = "EARN %g QUICK BONUSES"
texts.STORY_CHALLENGE1_9 = "ALWAYS A NEW PATIENT"
texts.STORY_TEASER1_9_TEXT = "ALWAYS A NEW PATIENT"

storyChallenges = {
    { [7] = { class = "QuickBonusesChallenge", goal = 3 },
      [9] = { class = "DontServeSamePatientChallenge" } },
}
