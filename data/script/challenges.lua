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
-- the same; day 14 is won by finding the three teddies lost in the room
-- (its event, script/levels/clinic_c5.lua, counts them).
texts.CHALLENGE1_1 = "EARN THE STAR"
texts.CHALLENGE1_2 = "ALWAYS A NEW PATIENT"
texts.CHALLENGE1_3 = "THE TRAY BREAKS: EARN THE STAR"
texts.CHALLENGE1_4 = "WALKING TIRES: EARN THE STAR"
texts.CHALLENGE1_5 = "FIND THE %g LOST TEDDIES"
-- What the level start of a challenge day without a challenge entry asks.
texts.CHALLENGE_STAR_ONLY = "EARN THE STAR"
-- The floater over the heroine when she is tired out.
texts.TIRED_HERO = "SO TIRED!"

challenges = {
    { [1] = { class = "ScoreChallenge", scoreLevel = 1 },
      [2] = { class = "DontServeSamePatientChallenge" },
      [3] = { class = "BrokenTrayChallenge" },
      [4] = { class = "TiredHeroWalkingChallenge", inc = 0.5, drop = 0.2 },
      [5] = { class = "EventChallenge", goal = 3 } },
}

-- The story days' challenges: "storyChallenges"[episode][story number],
-- set up as above; the text is "STORY_CHALLENGE" + episode + "_" + story
-- number, the icon "story-challenge-icon" + story number. On the clinic's
-- fifth day (story day 4) a mouse shows at the shift's start; a click on it
-- catches it (script/levels/clinic_4.lua).
-- Day 10 (story day 7) asks for quick bonuses (a step begun soon after the
-- patient sat down, or sent to a station soon after she came in), day 13
-- (story day 9) for a new patient every time; the level start shows their
-- "STORY_TEASER" + episode + "_" + story number + "_TEXT".
texts.STORY_CHALLENGE1_4 = "CATCH THE MOUSE"
texts.STORY_CHALLENGE1_7 = "EARN %g QUICK BONUSES"
texts.STORY_TEASER1_7_TEXT = "EARN %g QUICK BONUSES"
texts.STORY_CHALLENGE1_9 = "ALWAYS A NEW PATIENT"
texts.STORY_TEASER1_9_TEXT = "ALWAYS A NEW PATIENT"

storyChallenges = {
    { [4] = { class = "CatchMiceChallenge", appear = 1, deviation = 0 },
      [7] = { class = "QuickBonusesChallenge", goal = 3 },
      [9] = { class = "DontServeSamePatientChallenge" } },
}

-- The ward's challenge days of episode 2 (days 2, 5 and 8 so far, their
-- levels script/levels/ward_c1.lua ... ward_c3.lua; days 11 and 14 are
-- played for the star): day 2 asks the
-- entertainer to cheer up waiting patients (a click on her, then on a
-- patient on a chair); day 5 for pills fetched from the jar (a click on a
-- pill on the tray takes it off again, so that there is room for more);
-- day 8 for examinations (or x-rays) done within one minute.
texts.CHALLENGE2_1 = "ENTERTAIN %g WAITING PATIENTS"
texts.CHALLENGE2_2 = "FETCH %g PILLS FROM THE JAR"
texts.CHALLENGE2_3 = "DO %g TREATMENTS WITHIN ONE MINUTE"

challenges[2] = {
    [1] = { class = "EntertainXPatientsChallenge", ids = { "" }, goal = { 2, 3, 4 } },
    [2] = { class = "CreateXProductsChallenge", id = "#pill", goal = { 4, 6, 8 } },
    [3] = { class = "ServePatientsInAMinuteChallenge", goal = { 3, 4, 5 } },
}
-- Episode 3's challenge days in the physiotherapy department
-- (script/levels/physio_c1.lua ...): on day 2 the quick hearts of steps
-- begun soon after each patient reached her station.
texts.CHALLENGE3_1 = "EARN %g QUICK HEARTS"
challenges[3] = challenges[3] or {}
challenges[3][1] = { class = "GreenHeartChallenge", goal = { 4, 6, 8 } }
-- Episode 4 plays the department's days again until its own are written,
-- with the same challenges.
challenges[4] = challenges[4] or {}
for number, challenge in pairs(challenges[3]) do
    challenges[4][number] = challenges[4][number] or challenge
    texts["CHALLENGE4_" .. number] = texts["CHALLENGE4_" .. number] or texts["CHALLENGE3_" .. number]
end
-- Episode 5's challenge days in the emergency department
-- (script/levels/emergency_c1.lua ...): on day 2 the patients sent to the
-- plaster table.
texts.CHALLENGE5_1 = "SEND %g PATIENTS TO THE PLASTER"
challenges[5] = challenges[5] or {}
challenges[5][1] = { class = "JustBrowsingChallenge", id = "plaster", goal = { 3, 4, 4 } }
