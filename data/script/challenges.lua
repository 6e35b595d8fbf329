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
-- (story day 9) for a new patient every time.
texts.STORY_CHALLENGE1_4 = "CATCH THE MOUSE"
texts.STORY_CHALLENGE1_7 = "EARN %g QUICK BONUSES"
texts.STORY_CHALLENGE1_9 = "ALWAYS A NEW PATIENT"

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
texts.STORY_CHALLENGE2_5 = "NO GOLDEN HEART FOR A FEVER PATIENT"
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
texts.STORY_CHALLENGE3_7 = "NO STIFF NECK MAY RUN OUT OF HEARTS"
texts.STORY_CHALLENGE3_9 = "EARN THE FIRST STAR BY MIDDAY"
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
-- Episode 6's challenge days in the emergency department
-- (script/levels/emergency2_c1.lua ... emergency2_c5.lua): on day 2 the
-- hurt wrists' splint and gauze handed over (the two from one trayful
-- count once); on day 5 one of the three stations kept free whenever a
-- patient is sent; on day 8 no long pause between two treatments done; on
-- day 11 no rush of treatments begun within ten seconds; on day 14 the
-- burns' dressings (from the heroine's start at the stretcher to the
-- patient's rest done) held to a few seconds in all.
texts.CHALLENGE6_1 = "HAND OVER A SPLINT AND GAUZE %g TIMES"
texts.CHALLENGE6_2 = "NEVER FILL ALL THREE STATIONS"
texts.CHALLENGE6_3 = "FINISH A TREATMENT EVERY %g SECONDS"
texts.CHALLENGE6_4 = "NEVER BEGIN %g TREATMENTS WITHIN 10 SECONDS"
texts.CHALLENGE6_5 = "SPEND UNDER %g SECONDS DRESSING BURNS"
challenges[6] = challenges[6] or {}
challenges[6][1] = { class = "ServeTwoPatientsFromSingleTrayChallenge", goal = { 2, 3, 3 } }
challenges[6][2] = { class = "ManagementIssuesChallenge", ids = { "stretcher", "plaster", "stitches" }, goal = 2 }
challenges[6][3] = { class = "TreatNextPatientWithinTimeChallenge", goal = { 20, 15, 12 } }
challenges[6][4] = { class = "OnlyServeXPatientsInTimeChallenge", numTime = 10, goal = { 4, 3, 3 } }
challenges[6][5] = { class = "SpendXTimeOnTreatmentChallenge", ids = { "wrap" }, goal = { 30, 20, 15 } }
-- Episode 5's story days 7 to 10 in the emergency department: on day 10
-- (story day 7) no two patients of one kind treated one after another (a
-- crash's or a wrist's second step waits for another patient's); on day 12
-- (story day 8) fewer patients than the goal turn back at the door for
-- want of a free seat; on day 13 (story day 9) nobody checked out with two
-- hearts or fewer; on day 15 (story day 10) quick steps, each begun soon
-- after the patient reached her station.
texts.STORY_CHALLENGE5_7 = "NEVER TREAT TWO OF A KIND IN A ROW"
texts.STORY_CHALLENGE5_8 = "LET FEWER THAN %g TURN BACK AT THE DOOR"
texts.STORY_CHALLENGE5_9 = "CHECK OUT NOBODY WITH 2 HEARTS OR FEWER"
texts.STORY_CHALLENGE5_10 = "EARN %g QUICK BONUSES"
storyChallenges[5] = storyChallenges[5] or {}
storyChallenges[5][7] = { class = "TreatPatientOfDifferentTypeChallenge", goal = 0 }
storyChallenges[5][8] = { class = "NoTimeToWasteChallenge", goal = { 3, 2, 2 } }
storyChallenges[5][9] = { class = "BadMannersChallenge", goal = 0, numHearts = 2 }
storyChallenges[5][10] = { class = "QuickBonusesChallenge", goal = { 6, 8, 10 } }
-- Episode 6's story days 1 to 5 in the emergency department
-- (script/levels/emergency2_1.lua ... emergency2_5.lua): on day 1 a wrist's
-- splint and gauze and a sprained ankle's gauze are never put on twice in a
-- row; days 3, 4, 6 and 7 below.
texts.STORY_CHALLENGE6_1 = "NO DRESSING TWICE IN A ROW"
storyChallenges[6] = storyChallenges[6] or {}
storyChallenges[6][1] = { class = "DontUseXSameProductsInARowChallenge" }
-- On day 3 (story day 2) quick hearts: steps begun soon after their patient
-- came to the station.
texts.STORY_CHALLENGE6_2 = "EARN %g QUICK HEARTS"
storyChallenges[6][2] = { class = "GreenHeartChallenge", goal = { 4, 6, 8 } }
-- On day 4 (story day 3) patients sent to the stretcher.
texts.STORY_CHALLENGE6_3 = "SEND %g PATIENTS TO THE STRETCHER"
storyChallenges[6][3] = { class = "JustBrowsingChallenge", id = "stretcher", goal = { 4, 5, 6 } }
-- On day 6 (story day 4) gauze pads fetched from the box.
texts.STORY_CHALLENGE6_4 = "FETCH %g GAUZE PADS"
storyChallenges[6][4] = { class = "CreateXProductsChallenge", id = "#gauze", goal = { 3, 4, 4 } }
-- On day 7 (story day 5) many steps done within a minute.
texts.STORY_CHALLENGE6_5 = "DO %g TREATMENTS WITHIN ONE MINUTE"
storyChallenges[6][5] = { class = "ServePatientsInAMinuteChallenge", goal = { 6, 8, 10 } }
-- Episode 5's challenge days 5 to 14 in the emergency department (their
-- levels script/levels/emergency_c2.lua ... emergency_c5.lua): the
-- dispensers' splints and gauze run out on day 5, which asks for them to be
-- refilled; day 8 that no dispenser is ever taken below the day's least
-- (the supplies refill them before); on day 11 a splint or gauze pad kept
-- on the tray too long is thrown away and loses the day; on day 14 two
-- things alike put on the tray one after the other lose it.
texts.CHALLENGE5_2 = "REFILL THE DISPENSERS %g TIMES"
texts.CHALLENGE5_3 = "KEEP %g IN EVERY DISPENSER"
texts.CHALLENGE5_4 = "HAND OVER SPLINTS AND GAUZE WITHIN %g SECONDS"
texts.CHALLENGE5_5 = "NEVER FETCH TWO ALIKE IN A ROW"
challenges[5] = challenges[5] or {}
challenges[5][2] = { class = "RestockProductsChallenge", goal = { 2, 3, 4 } }
challenges[5][3] = { class = "MinimumStockChallenge", goal = { 1, 1, 2 } }
challenges[5][4] = { class = "FreshProductsChallenge", goal = { 15, 10, 8 }, failOnProductOutOfTime = true }
challenges[5][5] = { class = "DontMakeXSameProductsInARowChallenge" }
-- Episodes 1 and 2's other story days: each has a challenge of its own.
-- In the clinic (episode 1): the first day, the tutorial, asks for two
-- stars; day 2 for a quick heart (a step begun soon after the patient
-- reached her station; its level start keeps telling what the day brings); the visit to the ward (day 4, story day 3, played
-- in the ward, so its icon is the ward's, two patients) for its three
-- waiting patients sent to the examination table; day 7 that every patient
-- keeps three hearts; day 8 for quick bonuses; days 11 and 15 for quick
-- hearts again, more of them.
texts.STORY_CHALLENGE1_1 = "EARN TWO STARS"
texts.STORY_CHALLENGE1_2 = "EARN A QUICK HEART"
texts.STORY_CHALLENGE1_3 = "SEND %g PATIENTS TO THE EXAMINATION"
texts.STORY_CHALLENGE1_5 = "EVERY PATIENT KEEPS %g HEARTS"
texts.STORY_CHALLENGE1_6 = "EARN %g QUICK BONUSES"
texts.STORY_CHALLENGE1_8 = "EARN %g QUICK HEARTS"
texts.STORY_CHALLENGE1_10 = "EARN %g QUICK HEARTS"
storyChallenges[1][1] = { class = "ScoreChallenge", scoreLevel = 2 }
storyChallenges[1][2] = { class = "GreenHeartChallenge", goal = 1 }
storyChallenges[1][3] = { class = "JustBrowsingChallenge", id = "exam", goal = 3 }
storyChallenges[1][5] = { class = "PatientLeaveWithXHeartsChallenge", goal = 3, bar = false }
storyChallenges[1][6] = { class = "QuickBonusesChallenge", goal = 2 }
storyChallenges[1][8] = { class = "GreenHeartChallenge", goal = 2 }
storyChallenges[1][10] = { class = "GreenHeartChallenge", goal = 3 }
-- In the ward (episode 2): the first day asks for its first star (the
-- lamp earns it, which its text says); day 3 for quick bonuses (a gesture ended in time);
-- day 6 for fractures sent to the x-ray; day 9 for pills with water
-- fetched from the dispensers; day 10 for treatments within one minute;
-- day 12 for the metres the heroine walks; day 13 for patients
-- entertained where the heroine works (below); the last day for
-- treatments within one minute again, more of them.
texts.STORY_CHALLENGE2_1 = "EARN THE FIRST STAR: CLICK THE LAMP"
texts.STORY_CHALLENGE2_2 = "EARN %g QUICK BONUSES"
texts.STORY_CHALLENGE2_4 = "SEND %g PATIENTS TO THE X-RAY"
texts.STORY_CHALLENGE2_6 = "FETCH %g PILLS WITH WATER"
texts.STORY_CHALLENGE2_7 = "DO %g TREATMENTS WITHIN ONE MINUTE"
texts.STORY_CHALLENGE2_8 = "WALK %g METRES"
texts.STORY_CHALLENGE2_10 = "DO %g TREATMENTS WITHIN ONE MINUTE"
storyChallenges[2][1] = { class = "ScoreChallenge", scoreLevel = 1 }
storyChallenges[2][2] = { class = "QuickBonusesChallenge", goal = 2 }
storyChallenges[2][4] = { class = "JustBrowsingChallenge", id = "xray", goal = { 2, 2, 3 } }
storyChallenges[2][6] = { class = "CreateXProductsChallenge", id = "#pill#water", goal = { 2, 2, 3 } }
storyChallenges[2][7] = { class = "ServePatientsInAMinuteChallenge", goal = { 3, 4, 5 } }
storyChallenges[2][8] = { class = "TravelDistanceChallenge", goal = { 60, 80, 100 } }
storyChallenges[2][10] = { class = "ServePatientsInAMinuteChallenge", goal = { 4, 5, 6 } }
-- Episode 5's story days 1 to 6 in the emergency department
-- (script/levels/emergency_1.lua ... emergency_6.lua): on day 1 every step
-- is to begin while the patient's balloon is still green, soon after she
-- reached the station; day 3 (story day 2) asks for quick bonuses (a step
-- begun soon after the patient reached her station, or a patient sent on
-- soon after she sat down).
texts.STORY_CHALLENGE5_1 = "BEGIN STEPS WHILE BALLOONS ARE GREEN"
texts.STORY_CHALLENGE5_2 = "EARN %g QUICK BONUSES"
storyChallenges[5] = storyChallenges[5] or {}
storyChallenges[5][1] = { class = "AlwaysScoreGreenHeartChallenge", ids = { "" } }
storyChallenges[5][2] = { class = "QuickBonusesChallenge", goal = { 4, 5, 6 } }
-- Day 4 (story day 3) brings the first crashes, stitched and then put in
-- a cast: no patient is to leave with fewer hearts than the goal, so none
-- may wait too long nor be left unseen to.
texts.STORY_CHALLENGE5_3 = "NO PATIENT LEAVES WITH FEWER THAN %g HEARTS"
storyChallenges[5][3] = { class = "PerfectionChallenge", goal = { 2, 3, 4 } }
-- Day 6 (story day 4), eight patients: steps done one after another
-- ("IN A ROW!" over the station from the second on; sending a patient
-- somewhere, or the heroine to the desk, begins the row again).
texts.STORY_CHALLENGE5_4 = "EARN \"IN A ROW!\" %g TIMES"
storyChallenges[5][4] = { class = "ScoreXTreatmentComboChallenge", numComboPatients = 2, goal = { 2, 3, 4 } }
-- Day 7 (story day 5), nine patients: the hearts of quick steps (a step
-- begun while the patient's balloon is green).
texts.STORY_CHALLENGE5_5 = "EARN %g QUICK HEARTS"
storyChallenges[5][5] = { class = "GreenHeartChallenge", goal = { 4, 5, 6 } }
-- Day 9 (story day 6), ten patients: each keeps the goal's hearts until
-- she leaves, paid or unhappy (no bar, as nothing fills it).
texts.STORY_CHALLENGE5_6 = "EVERY PATIENT KEEPS %g HEARTS"
storyChallenges[5][6] = { class = "PatientLeaveWithXHeartsChallenge", goal = { 2, 3, 4 }, bar = false }
-- Episode 6's story challenges of its days 6 to 9 in the emergency
-- department (script/levels/emergency2_6.lua ...): on day 9 (story day 6)
-- the hearts the minigames give the patients; on day 10 (story day 7)
-- those of the stethoscope's minigame.
texts.STORY_CHALLENGE6_6 = "GIVE %g HEARTS IN THE MINIGAMES"
storyChallenges[6] = storyChallenges[6] or {}
storyChallenges[6][6] = { class = "MiniGameScoreChallenge", goal = 8 }
texts.STORY_CHALLENGE6_7 = "GIVE %g HEARTS WITH THE STETHOSCOPE"
storyChallenges[6][7] = { class = "MiniGameScoreChallenge", id = "Stethoscope", goal = 4 }
-- Episode 6's story day 8 (shift 12, script/levels/emergency2_8.lua): the
-- hearts the six new minigames give, every patient's first step a game.
texts.STORY_CHALLENGE6_8 = "GIVE %g HEARTS IN THE MINIGAMES"
storyChallenges[6] = storyChallenges[6] or {}
storyChallenges[6][8] = { class = "MiniGameScoreChallenge", goal = { 18, 21, 24 } }
-- Episode 6's story day 9 (shift 13, script/levels/emergency2_9.lua): the
-- hearts its six new minigames give the patients.
texts.STORY_CHALLENGE6_9 = "GIVE %g HEARTS IN THE MINIGAMES"
storyChallenges[6][9] = { class = "MiniGameScoreChallenge", goal = { 12, 15, 18 } }
-- The story challenge of the game's last day (episode 6, day 15, story
-- day 10, script/levels/ward_finale.lua, in the ward): its three waiting
-- patients checked out together; a run at the desk of fewer scores
-- nothing.
texts.STORY_CHALLENGE6_10 = "ONLY CHECKOUTS OF 3 PATIENTS SCORE"
storyChallenges[6] = storyChallenges[6] or {}
-- (Its icon is the level's sprite "finale_challenge_icon": the ward's own
-- story challenge icon 10 is episode 2's.)
storyChallenges[6][10] = { class = "ComboOnlyScoresChallenge", minPatientInCombo = 3,
                           spriteName = "finale_challenge_icon" }
-- Episode 4's last story days in the physiotherapy department: on day 12
-- (story day 8) each patient's steps all done within so many seconds of
-- her sitting down in the waiting room; on day 13 (story
-- day 9) no ice pack or bandage wasted and none left on the heroine's tray
-- at the day's end; on day 15 (story day 10) the heroine walks less than so
-- many metres all day.
texts.STORY_CHALLENGE4_8 = "TREAT EVERY PATIENT WITHIN %g SECONDS"
texts.STORY_CHALLENGE4_9 = "WASTE NOTHING AND END WITH AN EMPTY TRAY"
texts.STORY_CHALLENGE4_10 = "WALK LESS THAN %g METRES"
-- Episode 4's first story days: on day 1 fewer metres
-- walked, on day 3 (story day 2) bandages fetched from the shelf for the
-- ankles, on day 4 (story day 3) fewer metres walked, on day 6 (story day
-- 4, the first hips) each patient's steps done in time, on days 7 and 9
-- (story days 5 and 6) no patient waiting so long at the desk, on day 10
-- (story day 7, the first elbows) each patient's steps done in time.
texts.STORY_CHALLENGE4_1 = "WALK LESS THAN %g METRES"
texts.STORY_CHALLENGE4_2 = "FETCH %g BANDAGES FROM THE SHELF"
texts.STORY_CHALLENGE4_3 = "WALK LESS THAN %g METRES"
texts.STORY_CHALLENGE4_4 = "TREAT EVERY PATIENT WITHIN %g SECONDS"
texts.STORY_CHALLENGE4_5 = "NO PATIENT WAITS %g SECONDS AT THE DESK"
texts.STORY_CHALLENGE4_6 = "NO PATIENT WAITS %g SECONDS AT THE DESK"
texts.STORY_CHALLENGE4_7 = "TREAT EVERY PATIENT WITHIN %g SECONDS"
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
-- Episode 3's last challenge day (day 14, script/levels/physio_c5.lua): no
-- patient is to wait at the checkout desk so long.
texts.CHALLENGE3_5 = "NO PATIENT WAITS %g SECONDS AT THE DESK"
challenges[3][5] = { class = "CheckoutRushChallenge", goal = { 25, 20, 15 } }
-- Episode 3's other story days: on day 1 no patient waiting
-- so long at the desk, on day 3 (story day 2) ice packs fetched from the
-- freezer for the ankles, on day 4 (story day 3) and on
-- day 6 (story day 4) each patient's steps done within so many seconds of
-- her sitting down, on day 9 (story day 6) nothing wasted and an empty
-- tray at the day's end, on day 12 (story day 8) no patient waiting so
-- long at the desk, on day 15 (story day 10) fewer metres walked.
texts.STORY_CHALLENGE3_1 = "NO PATIENT WAITS %g SECONDS AT THE DESK"
texts.STORY_CHALLENGE3_2 = "FETCH %g ICE PACKS FROM THE FREEZER"
texts.STORY_CHALLENGE3_3 = "TREAT EVERY PATIENT WITHIN %g SECONDS"
texts.STORY_CHALLENGE3_4 = "TREAT EVERY PATIENT WITHIN %g SECONDS"
texts.STORY_CHALLENGE3_6 = "WASTE NOTHING AND END WITH AN EMPTY TRAY"
texts.STORY_CHALLENGE3_8 = "NO PATIENT WAITS %g SECONDS AT THE DESK"
texts.STORY_CHALLENGE3_10 = "WALK LESS THAN %g METRES"
storyChallenges[3][1] = { class = "CheckoutRushChallenge", goal = { 40, 30, 25 } }
storyChallenges[3][2] = { class = "CreateXProductsChallenge", id = "#ice", goal = 2 }
storyChallenges[3][3] = { class = "TreatWithinTimeChallenge", enter_queue = "enter_queue", goal = { 70, 60, 50 } }
storyChallenges[3][4] = { class = "TreatWithinTimeChallenge", enter_queue = "enter_queue", goal = { 40, 30, 25 } }
storyChallenges[3][6] = { class = "EmptyTrayChallenge" }
storyChallenges[3][8] = { class = "CheckoutRushChallenge", goal = { 20, 15, 12 } }
storyChallenges[3][10] = { class = "TravelLessThanXDistanceChallenge", goal = { 180, 165, 155 } }
-- The ward's story day 9 (day 13 of episode 2): the entertainer is to
-- cheer up patients at the station where the heroine stands (a click on
-- the entertainer, then on the patient at the x-ray or the bedside while
-- the heroine is there).
texts.STORY_CHALLENGE2_9 = "ENTERTAIN %g PATIENTS WHERE YOU WORK"
storyChallenges[2][9] = { class = "EntertainSameStationAsHeroXTimesChallenge", goal = { 2, 3, 3 } }

-- A story day's level start asks what its challenge bar asks: its goal
-- text ("STORY_TEASER" + episode + "_" + story number + "_TEXT") is the
-- challenge's own.
for episode = 1, 6 do
    for story = 1, 10 do
        local asked = texts["STORY_CHALLENGE" .. episode .. "_" .. story]
        if asked then texts["STORY_TEASER" .. episode .. "_" .. story .. "_TEXT"] = asked end
    end
end
