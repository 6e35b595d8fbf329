-- The clinic: the room of the first episode, where a new player learns the
-- shift. Patients come in through the door at the left (the level's
-- triggers say when, and which kind) and sit down in the waiting room at the
-- bottom left, losing a heart now and then while they wait. Six kinds
-- come: a cold (a check-up on the couch), a sprain (an x-ray), a fall
-- (an x-ray, then a check-up), a rash (cream spread on it at the cream
-- trolley, in a minigame) and a stiff back (massaged on the couch: the
-- player drags the dot along the arrow twice and then round the circle),
-- and, from the fourth story day, a weak one (on the couch: pills, water
-- and pills from the dispensers, which her balloon asks for and a click on
-- the couch with them on the heroine's tray delivers, then her pulse
-- checked in a minigame). A click on a patient selects her; a click on
-- a free station then sends her there, where she waits for the heroine. A
-- click on the station (or the patient on it; while she is on her way, the
-- heroine waits there until she has arrived) sends the heroine over, who
-- works there for the step's time, and the patient rests there for its
-- treatment; steps done one after another earn hearts ("IN A ROW!"), and a
-- step begun soon after the patient sat down two more for her. A patient
-- with a step left then waits at that station to be sent to the next one, a
-- patient with nothing left walks to the checkout desk by herself. A click on the desk sends the
-- heroine behind it, who checks the waiting patients out one by one: their
-- hearts make the score (from the second one of a stint with a combo), and
-- they walk out through the door. A patient whose hearts run out leaves
-- unhappy, paying nothing. The two dispensers by the wall put water and
-- pills on the heroine's tray. The room stands on the level's canvas of
-- 2048 x 1536 units: a wall along its top with a window and the clinic's
-- sign, the door in its left wall, a tiled floor; each station and
-- dispenser has its name written on the floor under it, and a patient
-- waiting on a chair shows the station she needs next (its icon) in a
-- balloon over her head.

dofile("script/room_kit.lua")

texts.CLINIC_WAITING_ROOM = "WAITING ROOM"
texts.CLINIC_COUCH = "COUCH"
texts.CLINIC_XRAY = "X-RAY"
texts.CLINIC_CREAM = "CREAM"
texts.CLINIC_CHECKOUT = "CHECKOUT"
texts.CLINIC_WATER = "WATER"
texts.CLINIC_PILLS = "PILLS"
texts.CLINIC_NAME = "KESH CLINIC"
texts.UNLOCK_BUSIER_DAY_HEADER = "A BUSIER DAY"
texts.UNLOCK_BUSIER_DAY = "TOMORROW SEVEN PATIENTS COME, CLOSER TOGETHER."
texts.UNLOCK_BUSIER_DAY_TIP = "SEND EACH ONE ON AS SOON AS SHE IS SEATED."
texts.UNLOCK_CHALLENGE_DAY_HEADER = "A CHALLENGE DAY"
texts.UNLOCK_CHALLENGE_DAY = "A CHALLENGE DAY: ONE STAR, AND A TASK OF ITS OWN."
texts.UNLOCK_CHALLENGE_DAY_TIP = "ITS TASK SHOWS AT THE TOP."
texts.UNLOCK_EPISODE_2_HEADER = "EPISODE 1 DONE!"
texts.UNLOCK_EPISODE_2 = "EPISODE 2 OPENS: THE WARD, WHERE PATIENTS STAY IN BED."
texts.UNLOCK_EPISODE_2_TIP = "ITS FIRST DAY IS OPEN ON THE MAP."

-- Products taken from the tray fly to the patient's balloon for 400 ms.
globalThrowDuration = 400

-- The patients' kinds: their looks and the treatments they come for, in
-- order.
local patientKinds = {
    { "cold", { "checkup" } },
    { "sprain", { "xray" } },
    { "fall", { "xray", "checkup" } },
    -- On the couch: pills, water and pills brought from the dispensers,
    -- then her pulse checked (a minigame).
    { "weak", { "medicine", "pulse" } },
    -- A stiff back: the heroine massages it on the couch (the gestures:
    -- twice along the arrow, then once round the circle).
    { "stiff", { "massage" } },
    -- At the cream trolley: cream spread on her rash (a minigame).
    { "rash", { "cream" } },
}

-- Where patients come in, and the door they leave by.
local door = { x = 40, y = 880 }

-- The patients who come in (script/game_scene.lua's bringPatientIn).
local arrivals = roomArrivals { file = "script/rooms/clinic.lua", name = "clinic", kinds = patientKinds,
                               section = "clinic", door = door }

-- The room behind everything in it: the floor's tiles, the wall along the
-- top with its skirting, a window and the clinic's sign with its name, the
-- left wall with the door, and the names written on the floor.
local wallFoot = 340

local function room()
    return tiledRoom(2048, 1536, wallFoot, 128, { 0.89, 0.86, 0.77 }, { 0.8, 0.77, 0.67 },
                     { 0.69, 0.81, 0.78, top = { 0.55, 0.68, 0.66 }, skirting = { 0.45, 0.57, 0.55 } }, {
        roomPicture("window", 300, 70, "window:clinic"),
        -- The sign left of the middle, whole below the top a wide window
        -- cuts off: the challenge's drawer opens over the wall's right
        -- half, lower down the room where the window is wide.
        roomPicture("sign", 720, 90, "sign:clinic"), roomWriting("CLINIC_NAME", 780, 230),
        roomPicture("door", 0, 700, "door:clinic"),
        roomWriting("CLINIC_WAITING_ROOM", 440, 1272),
        roomWriting("CLINIC_COUCH", 820, 704),
        roomWriting("CLINIC_XRAY", 1300, 676),
        roomWriting("CLINIC_CREAM", 1780, 788),
        roomWriting("CLINIC_CHECKOUT", 1680, 1190),
        roomWriting("CLINIC_WATER", 1696, 436),
        roomWriting("CLINIC_PILLS", 1836, 436),
    })
end

levelDesc = patientRoom {
    name = "clinic", section = "clinic", door = door, seat = "chair", arrivals = arrivals,
    -- (The stars' scores are script/star_scores.lua's.)
    moneyPerStar = 50,
    -- How often each kind comes when a trigger leaves the kind open.
    patientChances = { cold = 3, sprain = 2, fall = 1 },
    -- The game's automatic hints (arrows at empty dispensers and at what a
    -- patient needs, tips about the tray) guide the player from the second
    -- shift on; the first is the player's tutorial, whose own script guides
    -- the player (script/levels/clinic_1.lua turns them off).
    tutorialActive = false,
    -- The balloons over the patients show the station they need next; the
    -- count of the steps after it comes with the later episodes.
    -- The second day brings more patients, closer together, and the third
    -- is the first challenge day; after the fifteenth the episode is done
    -- and the ward's opens: each said between the days by the "unlocked"
    -- dialog.
    introductions = { treatmentCounter = { ep = 2 },
                      busierDay = { ep = 1, shift = 2, imageId = "busier_day:clinic", headerId = "UNLOCK_BUSIER_DAY_HEADER",
                                    textId = "UNLOCK_BUSIER_DAY", subTextId = "UNLOCK_BUSIER_DAY_TIP" },
                      challengeDay = { ep = 1, shift = 3, imageId = "challenge_day:clinic",
                                       headerId = "UNLOCK_CHALLENGE_DAY_HEADER", textId = "UNLOCK_CHALLENGE_DAY",
                                       subTextId = "UNLOCK_CHALLENGE_DAY_TIP" },
                      wardOpens = { ep = 2, shift = 1, imageId = "bed:ward", headerId = "UNLOCK_EPISODE_2_HEADER",
                                    textId = "UNLOCK_EPISODE_2", subTextId = "UNLOCK_EPISODE_2_TIP" } },
    -- Each step: the heroine's work, then the patient's treatment.
    treatments = { checkup = { duration = 1500, treatmentDuration = 1000, animation = "work",
                               workIcon = "couch:clinic_icons" },
                   xray = { duration = 2000, treatmentDuration = 1000, animation = "work",
                            workIcon = "xray:clinic_icons" },
                   -- Her balloon asks for the products; the last one brought
                   -- starts a short work.
                   medicine = { products = { "#pill", "#water", "#pill" }, duration = 500, animation = "work" },
                   -- A step of the heroine's own at the station the patient
                   -- waits at: her balloon shows that station (with the
                   -- quick bonus's timer, once that is introduced) until the
                   -- heroine is called there; after the medicine, the couch
                   -- again.
                   pulse = { minigame = "PulseCheck", treatmentDuration = 1000, animation = "work",
                             workIcon = "couch:clinic_icons" },
                   cream = { minigame = "Ointment", treatmentDuration = 1000, animation = "work",
                             workIcon = "trolley:clinic_icons" },
                   massage = { gestures = { { shape = "left", n = 2, anim = "work" }, { shape = "cw" } },
                               stepCompleteSound = "work_start:sound", duration = 500, treatmentDuration = 1000,
                               animation = "work", workIcon = "couch:clinic_icons" } },
    -- The arrows at what a waiting patient still needs ("#pill", "#water")
    -- point at its dispenser.
    hinted = { "pills", "water" },
    children = room(),
    things = {
        -- The three treatment stations.
        treatmentStation("clinic", "couch", 700, 550, { "checkup", "medicine", "pulse", "massage" },
                         { x = 820, y = 690 }, { x = 1000, y = 680 }, { x = 820, y = 560 }),
        treatmentStation("clinic", "xray", 1200, 500, "xray", { x = 1300, y = 660 }, { x = 1480, y = 660 }),
        -- The patient with a rash stands before the trolley, the heroine
        -- beside it with the jar.
        treatmentStation("clinic", "trolley", 1700, 620, "cream", { x = 1660, y = 780 }, { x = 1900, y = 780 }),
        ingredientDispenser("clinic", "water", 1640, "#water"),
        ingredientDispenser("clinic", "pills", 1780, "#pill"),
    },
}

-- The mouse hidden in the room's every shift.
dofile("script/mice.lua")
table.insert(levelDesc.objects, hiddenMouse(1120, 1280, "clinic"))
