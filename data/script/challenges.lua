-- The shifts' challenges: "challenges"[episode][challenge number] is the
-- setup of a challenge day's challenge (its "class" names the kind, its
-- "goal" is a number or one for each difficulty, which the player's profile
-- picks; script/player.lua). Its text is "CHALLENGE" + episode + "_" +
-- challenge number, in which "%g" stands for the goal; its icon on the
-- challenge bar "challenge-icon" + challenge number, in the room's icon
-- section.
--
-- The clinic's challenge days: day 3 is won by its star (a challenge day
-- has only the first), day 6 lost by treating one patient twice in a row;
-- on day 9 the heroine's tray breaks (its level's "challenge" trigger) and
-- the star is to be earned with a smaller one; on day 12 walking tires her
-- (two seconds on her feet, one to rest) and the star is to be earned all
-- the same.
texts.CHALLENGE1_1 = "EARN THE STAR"
texts.CHALLENGE1_2 = "ALWAYS A NEW PATIENT"
texts.CHALLENGE1_3 = "THE TRAY BREAKS: EARN THE STAR"
texts.CHALLENGE1_4 = "WALKING TIRES: EARN THE STAR"
-- The floater over the heroine when she is tired out.
texts.TIRED_HERO = "SO TIRED!"

challenges = {
    { [1] = { class = "ScoreChallenge", scoreLevel = 1 },
      [2] = { class = "DontServeSamePatientChallenge" },
      [3] = { class = "BrokenTrayChallenge" },
      [4] = { class = "TiredHeroWalkingChallenge", inc = 0.5, drop = 0.2 } },
}
