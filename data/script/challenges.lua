-- The shifts' challenges: "challenges"[episode][challenge number] is the
-- setup of a challenge day's challenge (its "class" names the kind, its
-- "goal" is a number or one for each difficulty, which the player's profile
-- picks; script/player.lua). Its text is "CHALLENGE" + episode + "_" +
-- challenge number, in which "%g" stands for the goal; its icon on the
-- challenge bar "challenge-icon" + challenge number, in the room's icon
-- section.
texts.CHALLENGE1_1 = "TREAT %g PATIENTS"

challenges = {
    { [1] = { class = "Challenge", goal = { 800, 1200, 1600 } } },
}
