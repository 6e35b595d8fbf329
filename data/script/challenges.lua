-- The shifts' challenges: "challenges"[episode][challenge number] is the
-- setup of a challenge day's challenge (its "class" names the kind, its
-- "goal" is a number or one for each difficulty, which the player's profile
-- picks; script/player.lua). Its text is "CHALLENGE" + episode + "_" +
-- challenge number, in which "%g" stands for the goal; its icon on the
-- challenge bar "challenge-icon" + challenge number, in the room's icon
-- section.
--
-- The clinic's challenge days: day 3 is won by its star (a challenge day
-- has only the first), day 6 lost by treating one patient twice in a row.
texts.CHALLENGE1_1 = "EARN THE STAR"
texts.CHALLENGE1_2 = "ALWAYS A NEW PATIENT"

challenges = {
    { [1] = { class = "ScoreChallenge", scoreLevel = 1 },
      [2] = { class = "DontServeSamePatientChallenge" } },
}
