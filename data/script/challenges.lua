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
-- Episode 3's challenge days 5, 8, 11 and 14 (script/levels/physio_c2.lua
-- ... physio_c5.lua): on day 5 the metres the heroine walks between the
-- stations, the desk and the patients.
texts.CHALLENGE3_2 = "WALK %g METRES"
challenges[3][2] = { class = "TravelDistanceChallenge", goal = { 40, 60, 80 } }
-- Day 8: the hearts each patient keeps until she leaves (at the desk, or
-- unhappy); no bar, as nothing fills it.
texts.CHALLENGE3_3 = "EVERY PATIENT KEEPS %g HEARTS"
challenges[3][3] = { class = "PatientLeaveWithXHeartsChallenge", goal = { 2, 3, 4 }, bar = false }
-- Day 11: the packs on the heroine's tray, never as many at once as the
-- goal (an ankle's ice pack and bandage brought to the table one at a
-- time).
texts.CHALLENGE3_4 = "NEVER CARRY %g PACKS AT ONCE"
challenges[3][4] = { class = "OnlyProductsOnTray", goal = { 3, 2, 2 } }

-- The ward's last challenge days of episode 2 (days 11 and 14, their
-- levels script/levels/ward_c4.lua and ward_c5.lua): on day 11 patients
-- are to leave golden (nine hearts: the entertainer's visit and the
-- examination each give one), two of them checked out together at the
-- desk; day 14 is a working day on which each of its four kinds of patient
-- is to be checked out with four hearts or more.
texts.CHALLENGE2_4 = "CHECK OUT %g GOLDEN PAIRS"
texts.CHALLENGE2_5 = "CHECK OUT ALL %g KINDS WITH 4 HEARTS"
challenges[2][4] = { class = "GoldenCheckoutsChallenge", numGoldenCharacters = 2, goal = { 2, 3, 3 } }
challenges[2][5] = { class = "ScoreXHeartsForEachPatientTypeChallenge", numHearts = 4, failable = true }
-- The challenges of the ward's story days of episode 2: day 4 (story
-- day 3) asks the heroine for a new patient at every step she does (Eve's
-- two x-rays not one after the other); day 7 (story day 5) that no fever
-- patient leaves with the golden heart.
texts.STORY_CHALLENGE2_3 = "ALWAYS A NEW PATIENT"
texts.STORY_TEASER2_3_TEXT = "ALWAYS A NEW PATIENT"
texts.STORY_CHALLENGE2_5 = "NO GOLDEN HEART FOR A FEVER PATIENT"
texts.STORY_TEASER2_5_TEXT = "NO GOLDEN HEART FOR A FEVER PATIENT"
storyChallenges[2] = storyChallenges[2] or {}
storyChallenges[2][3] = { class = "TreatDifferentPatientsChallenge" }
storyChallenges[2][5] = { class = "DoNotScoreGoldenHeartOnPatientTypeChallenge", id = "fever", goal = 9 }
-- Episode 3's story challenges in the physiotherapy department: on day 7
-- (story day 5) every chair of the waiting room taken at once; on day 10
-- (story day 7) no stiff neck, the day's specialists, may run out of
-- hearts;
-- on day 13 (story day 9) the first star earned before half the day is
-- gone.
texts.STORY_CHALLENGE3_5 = "FILL EVERY CHAIR OF THE WAITING ROOM"
texts.STORY_TEASER3_5_TEXT = "FILL EVERY CHAIR OF THE WAITING ROOM"
texts.STORY_CHALLENGE3_7 = "NO STIFF NECK MAY RUN OUT OF HEARTS"
texts.STORY_TEASER3_7_TEXT = "NO STIFF NECK MAY RUN OUT OF HEARTS"
texts.STORY_CHALLENGE3_9 = "EARN THE FIRST STAR BY MIDDAY"
texts.STORY_TEASER3_9_TEXT = "EARN THE FIRST STAR BY MIDDAY"
storyChallenges[3] = storyChallenges[3] or {}
storyChallenges[3][5] = { class = "NoEmptySeatsChallenge", goal = 1 }
storyChallenges[3][7] = { class = "SpecialistChallenge" }
storyChallenges[3][9] = { class = "GetFirstStarInFirstHalfOfTheDayChallenge" }
-- Episode 4's challenge days in the physiotherapy department
-- (script/levels/physio2_c1.lua ... physio2_c5.lua): day 2 wastes no ice
-- pack or bandage (a click on one on the tray takes it off and loses the
-- day); day 5 asks for steps done one after another ("IN A ROW!" shows
-- over a station from the second on; sending a patient somewhere, or the
-- heroine to the desk, begins the row again); on day 8 the heroine waits
-- at a free station before its patient is sent to it; on day 11 a run at
-- the desk scores only when it begins with three patients waiting there;
-- on day 14 she is never to stand still so long (the bar counts the
-- seconds down; walking fills it again).
texts.CHALLENGE4_1 = "WASTE NO ICE PACK OR BANDAGE"
texts.CHALLENGE4_2 = "EARN \"IN A ROW!\" %g TIMES"
texts.CHALLENGE4_3 = "BE AT A FREE STATION BEFORE ITS PATIENT %g TIMES"
texts.CHALLENGE4_4 = "ONLY CHECKOUTS OF 3 PATIENTS SCORE"
texts.CHALLENGE4_5 = "NEVER STAND STILL FOR %g SECONDS"
challenges[4] = challenges[4] or {}
challenges[4][1] = { class = "NoMistakesChallenge" }
challenges[4][2] = { class = "ScoreXTreatmentComboChallenge", numComboPatients = 2, goal = { 3, 4, 5 } }
challenges[4][3] = { class = "HeroArrivedFirst", goal = { 5, 6, 7 } }
challenges[4][4] = { class = "ComboOnlyScoresChallenge", minPatientInCombo = 3, goal = 3 }
challenges[4][5] = { class = "DontStandStill", goal = { 8, 6, 5 } }
-- Episode 5's challenge days in the emergency department
-- (script/levels/emergency_c1.lua ...): on day 2 the patients sent to the
-- plaster table.
texts.CHALLENGE5_1 = "SEND %g PATIENTS TO THE PLASTER"
challenges[5] = challenges[5] or {}
challenges[5][1] = { class = "JustBrowsingChallenge", id = "plaster", goal = { 3, 4, 4 } }
-- Episode 4's last story days in the physiotherapy department (c2r's
-- block): on day 12 (story day 8) each patient's steps all done within so
-- many seconds of her sitting down in the waiting room; on day 13 (story
-- day 9) no ice pack or bandage wasted and none left on the heroine's tray
-- at the day's end; on day 15 (story day 10) the heroine walks less than so
-- many metres all day.
texts.STORY_CHALLENGE4_8 = "TREAT EVERY PATIENT WITHIN %g SECONDS"
texts.STORY_TEASER4_8_TEXT = "TREAT EVERY PATIENT WITHIN %g SECONDS OF SITTING DOWN"
texts.STORY_CHALLENGE4_9 = "WASTE NOTHING AND END WITH AN EMPTY TRAY"
texts.STORY_TEASER4_9_TEXT = "WASTE NOTHING AND END WITH AN EMPTY TRAY"
texts.STORY_CHALLENGE4_10 = "WALK LESS THAN %g METRES"
texts.STORY_TEASER4_10_TEXT = "WALK LESS THAN %g METRES ALL DAY"
-- Episode 4's first story days (c2r's block too): on day 1 fewer metres
-- walked, on day 3 (story day 2) bandages fetched from the shelf for the
-- ankles, on day 4 (story day 3) fewer metres walked, on day 6 (story day
-- 4, the first hips) each patient's steps done in time, on days 7 and 9
-- (story days 5 and 6) no patient waiting so long at the desk, on day 10
-- (story day 7, the first elbows) each patient's steps done in time.
texts.STORY_CHALLENGE4_1 = "WALK LESS THAN %g METRES"
texts.STORY_TEASER4_1_TEXT = "WALK LESS THAN %g METRES ALL DAY"
texts.STORY_CHALLENGE4_2 = "FETCH %g BANDAGES FROM THE SHELF"
texts.STORY_TEASER4_2_TEXT = "FETCH %g BANDAGES FROM THE SHELF"
texts.STORY_CHALLENGE4_3 = "WALK LESS THAN %g METRES"
texts.STORY_TEASER4_3_TEXT = "WALK LESS THAN %g METRES ALL DAY"
texts.STORY_CHALLENGE4_4 = "TREAT EVERY PATIENT WITHIN %g SECONDS"
texts.STORY_TEASER4_4_TEXT = "TREAT EVERY PATIENT WITHIN %g SECONDS OF SITTING DOWN"
texts.STORY_CHALLENGE4_5 = "NO PATIENT WAITS %g SECONDS AT THE DESK"
texts.STORY_TEASER4_5_TEXT = "NO PATIENT WAITS %g SECONDS AT THE DESK"
texts.STORY_CHALLENGE4_6 = "NO PATIENT WAITS %g SECONDS AT THE DESK"
texts.STORY_TEASER4_6_TEXT = "NO PATIENT WAITS %g SECONDS AT THE DESK"
texts.STORY_CHALLENGE4_7 = "TREAT EVERY PATIENT WITHIN %g SECONDS"
texts.STORY_TEASER4_7_TEXT = "TREAT EVERY PATIENT WITHIN %g SECONDS OF SITTING DOWN"
storyChallenges[4] = storyChallenges[4] or {}
storyChallenges[4][1] = { class = "TravelLessThanXDistanceChallenge", goal = { 250, 220, 200 } }
storyChallenges[4][2] = { class = "CreateXProductsChallenge", id = "#bandage", goal = 2 }
storyChallenges[4][3] = { class = "TravelLessThanXDistanceChallenge", goal = { 200, 180, 160 } }
storyChallenges[4][4] = { class = "TreatWithinTimeChallenge", enter_queue = "enter_queue", goal = { 70, 60, 50 } }
storyChallenges[4][5] = { class = "CheckoutRushChallenge", goal = { 40, 30, 25 } }
storyChallenges[4][6] = { class = "CheckoutRushChallenge", goal = { 40, 30, 25 } }
storyChallenges[4][7] = { class = "TreatWithinTimeChallenge", enter_queue = "enter_queue", goal = { 60, 50, 40 } }
storyChallenges[4][8] = { class = "TreatWithinTimeChallenge", enter_queue = "enter_queue", goal = { 50, 40, 35 } }
storyChallenges[4][9] = { class = "EmptyTrayChallenge" }
storyChallenges[4][10] = { class = "TravelLessThanXDistanceChallenge", goal = { 330, 300, 280 } }
-- Episode 3's last challenge day (day 14, script/levels/physio_c5.lua;
-- c2r's block): no patient is to wait at the checkout desk so long.
texts.CHALLENGE3_5 = "NO PATIENT WAITS %g SECONDS AT THE DESK"
challenges[3][5] = { class = "CheckoutRushChallenge", goal = { 25, 20, 15 } }
-- Episode 3's other story days (c2r's block): on day 1 no patient waiting
-- so long at the desk, on day 3 (story day 2) ice packs fetched from the
-- freezer for the ankles, on day 4 (story day 3) and on
-- day 6 (story day 4) each patient's steps done within so many seconds of
-- her sitting down, on day 9 (story day 6) nothing wasted and an empty
-- tray at the day's end, on day 12 (story day 8) no patient waiting so
-- long at the desk, on day 15 (story day 10) fewer metres walked.
texts.STORY_CHALLENGE3_1 = "NO PATIENT WAITS %g SECONDS AT THE DESK"
texts.STORY_TEASER3_1_TEXT = "NO PATIENT WAITS %g SECONDS AT THE DESK"
texts.STORY_CHALLENGE3_2 = "FETCH %g ICE PACKS FROM THE FREEZER"
texts.STORY_TEASER3_2_TEXT = "FETCH %g ICE PACKS FROM THE FREEZER"
texts.STORY_CHALLENGE3_3 = "TREAT EVERY PATIENT WITHIN %g SECONDS"
texts.STORY_TEASER3_3_TEXT = "TREAT EVERY PATIENT WITHIN %g SECONDS OF SITTING DOWN"
texts.STORY_CHALLENGE3_4 = "TREAT EVERY PATIENT WITHIN %g SECONDS"
texts.STORY_TEASER3_4_TEXT = "TREAT EVERY PATIENT WITHIN %g SECONDS OF SITTING DOWN"
texts.STORY_CHALLENGE3_6 = "WASTE NOTHING AND END WITH AN EMPTY TRAY"
texts.STORY_TEASER3_6_TEXT = "WASTE NOTHING AND END WITH AN EMPTY TRAY"
texts.STORY_CHALLENGE3_8 = "NO PATIENT WAITS %g SECONDS AT THE DESK"
texts.STORY_TEASER3_8_TEXT = "NO PATIENT WAITS %g SECONDS AT THE DESK"
texts.STORY_CHALLENGE3_10 = "WALK LESS THAN %g METRES"
texts.STORY_TEASER3_10_TEXT = "WALK LESS THAN %g METRES ALL DAY"
storyChallenges[3][1] = { class = "CheckoutRushChallenge", goal = { 40, 30, 25 } }
storyChallenges[3][2] = { class = "CreateXProductsChallenge", id = "#ice", goal = 2 }
storyChallenges[3][3] = { class = "TreatWithinTimeChallenge", enter_queue = "enter_queue", goal = { 70, 60, 50 } }
storyChallenges[3][4] = { class = "TreatWithinTimeChallenge", enter_queue = "enter_queue", goal = { 40, 30, 25 } }
storyChallenges[3][6] = { class = "EmptyTrayChallenge" }
storyChallenges[3][8] = { class = "CheckoutRushChallenge", goal = { 20, 15, 12 } }
storyChallenges[3][10] = { class = "TravelLessThanXDistanceChallenge", goal = { 180, 165, 155 } }
