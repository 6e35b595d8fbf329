-- The physiotherapy department: the room of episodes 3 and 4. Patients
-- come in through the door at the left (the level's triggers say when, and
-- which kind) and sit down in the waiting room at the bottom left, losing a
-- heart now and then while they wait. Their balloon shows the station they
-- need next, and the count of the steps after it. Five kinds come: a bad
-- back (stretched on the table), a knee (walked on the treadmill), a
-- shoulder (exercised on the weights bench), an ankle (an ice pack and a
-- bandage from the dispensers put on at the table, then walked on the
-- treadmill) and an athlete (the treadmill, then the weights). A click on
-- a patient selects her; a click on a free station then sends her there.
-- A click on the station (or the patient on it) sends the heroine over,
-- who works there for the step's time while the patient rests through her
-- treatment; steps done one after another earn hearts, and a step begun
-- soon after the patient arrived two more. With nothing left, the patient
-- walks to the checkout desk by herself; a click on the desk checks the
-- waiting patients out one by one (their hearts make the score, with a
-- combo from the second one on). A patient whose hearts run out leaves
-- unhappy, paying nothing. The freezer and the shelf by the wall put ice
-- packs and bandages on the heroine's tray; an ankle's balloon asks for
-- both, and a click on the table with them on the tray hands them over.
-- The room stands on the level's canvas of 2048 x 1536 units: a wall along
-- its top with a window and the department's sign, the door in its left
-- wall, a wooden floor; each station and dispenser has its name written on
-- the floor under it.

dofile("script/room_kit.lua")

-- Episode 4's room (script/rooms/physio2.lua) runs this one with what it
-- changes (script/room_kit.lua's roomVariant); run by itself, it is
-- episode 3's.
local variant = roomVariant(...)

texts.PHYSIO_WAITING_ROOM = "WAITING ROOM"
texts.PHYSIO_TABLE = "TABLE"
texts.PHYSIO_TREADMILL = "TREADMILL"
texts.PHYSIO_WEIGHTS = "WEIGHTS"
texts.PHYSIO_CHECKOUT = "CHECKOUT"
texts.PHYSIO_ICE = "ICE"
texts.PHYSIO_BANDAGES = "BANDAGES"
texts.PHYSIO_NAME = "KESH PHYSIO"

-- The patients' kinds and the treatments they come for, in order. The
-- department's busier story days (episode 3's days 6, 7, 9, 10, 12, 13 and
-- 15: script/levels/physio_4.lua to physio_10.lua) bring a stiff neck too,
-- from day 9 on: she lies on the table, and the heroine leads her neck up
-- and down, a drag of the dot up its arrow and then down the next (the
-- gesture dialog over the table).
local patientKinds = {
    { "back", { "stretch" } },
    { "knee", { "walk" } },
    { "shoulder", { "lift" } },
    -- At the table: an ice pack and a bandage brought from the dispensers;
    -- then the treadmill.
    { "ankle", { "strap", "walk" } },
    { "athlete", { "walk", "lift" } },
    { "neck", { "neck" } },
}

-- Where patients come in, and the door they leave by.
local door = { x = 40, y = 880 }
local section = "physio"
-- The icons of its stations: the variant's own section's, if it has one.
local icons = (variant.resourceSection or section) .. "_icons"

-- The wall's foot: the floor's boards begin below it.
local wallFoot = 340

-- The room behind everything in it: a floor of long boards, the wall with
-- its skirting, the window, the sign with the department's name, the door,
-- and the names written on the floor.
local function room()
    return tiledRoom(2048, 1536, wallFoot, 96, { 0.86, 0.74, 0.56, boards = true }, { 0.72, 0.6, 0.44 },
                     { 0.93, 0.9, 0.72, top = { 0.75, 0.72, 0.55 }, skirting = { 0.4, 0.58, 0.4 } }, {
        roomPicture("window", 300, 70, "window:clinic"),
        -- The sign left of the middle, whole below the top a wide window
        -- cuts off: the challenge's drawer opens over the wall's right
        -- half, lower down the room where the window is wide.
        roomPicture("sign", 720, 90, "sign:physio"),
        roomWriting("PHYSIO_NAME", 780, 230),
        roomPicture("door", 0, 700, "door:clinic"),
        roomWriting("PHYSIO_WAITING_ROOM", 440, 1272),
        roomWriting("PHYSIO_TABLE", 820, 704),
        roomWriting("PHYSIO_TREADMILL", 1300, 676),
        roomWriting("PHYSIO_WEIGHTS", 1820, 788),
        roomWriting("PHYSIO_CHECKOUT", 1680, 1190),
        roomWriting("PHYSIO_ICE", 1616, 436),
        roomWriting("PHYSIO_BANDAGES", 1836, 436),
    })
end

-- The patients who come in (script/game_scene.lua's bringPatientIn).
local arrivals = roomArrivals({ file = "script/rooms/physio.lua", name = "department", kinds = patientKinds,
                                section = section, door = door }, variant)

levelDesc = patientRoom({
    name = section, section = section, door = door, seat = "chair", arrivals = arrivals,
    -- (The stars' scores are script/star_scores.lua's.) No shop comes
    -- in this department's episodes nor after them, so its stars earn no
    -- money, and the result shows none.
    moneyPerStar = 0,
    -- How often each kind comes when a trigger leaves the kind open.
    patientChances = { back = 2, knee = 2, shoulder = 2 },
    -- The game's automatic hints stay off until a shift says otherwise.
    tutorialActive = true,
    introductions = { treatmentCounter = { ep = 2 } },
    -- Each step: the heroine's work, then the patient's treatment.
    treatments = { stretch = { duration = 1500, treatmentDuration = 1000, animation = "work",
                               workIcon = "table:" .. icons },
                   walk = { duration = 1500, treatmentDuration = 1500, animation = "work",
                            workIcon = "treadmill:" .. icons },
                   lift = { duration = 1500, treatmentDuration = 1000, animation = "work",
                            workIcon = "weights:" .. icons },
                   -- Her balloon asks for the ice pack and the bandage; the
                   -- last one brought starts a short work.
                   strap = { products = { "#ice", "#bandage" }, duration = 500, animation = "work" },
                   neck = { gestures = { { shape = "up", anim = "work" }, { shape = "down" } }, duration = 300,
                            treatmentDuration = 1000, animation = "work", stepCompleteSound = "work_start:sound",
                            workIcon = "table:" .. icons } },
    -- The arrows at what a waiting patient still needs point at its
    -- dispenser.
    hinted = { "ice", "bandages" },
    children = room(),
    things = {
        -- The patient lies on the table, the heroine works at its foot (a
        -- stiff neck's gestures over her head); on the treadmill she walks
        -- the belt, the heroine at the console; at the weights she stands
        -- before the bench, the heroine beside it.
        treatmentStation(section, "table", 700, 550, { "stretch", "strap", "neck" }, { x = 820, y = 690 },
                         { x = 1000, y = 680 }, { x = 820, y = 420 }),
        treatmentStation(section, "treadmill", 1180, 480, { "walk" }, { x = 1280, y = 640 }, { x = 1480, y = 660 }),
        treatmentStation(section, "weights", 1700, 620, { "lift" }, { x = 1760, y = 790 }, { x = 1960, y = 800 }),
        ingredientDispenser(section, "ice", 1560, "#ice"),
        ingredientDispenser(section, "bandages", 1780, "#bandage"),
    },
}, variant)

-- The patients of the kinds a level script names in
-- levelDesc.specialists (e.g. { neck = true }) are the day's specialists:
-- one whose hearts run out loses the story challenge that watches them.
-- A specialist is marked as she comes in.
addHook("fireTrigger", function(self, name, entry)
    if name == "patient" and self.specialists then
        local patient = self.gameLayer:getChild("patient" .. (arrivals.count or 0))
        if patient and self.specialists[patient.traits] then patient.specialist = true end
    end
end)

-- The mouse hidden in the room's every shift.
dofile("script/mice.lua")
table.insert(levelDesc.objects, hiddenMouse(1880, 960, "physio"))

-- The waiting room a patient enters: her Lua "enter_queue" names it, as
-- the challenge that times each patient from her chair on asks.
addHook("fireTrigger", function(self, name, entry)
    if name == "patient" then
        local patient = self.gameLayer:getChild("patient" .. (arrivals.count or 0))
        if patient then patient.enter_queue = "enter_queue" end
    end
end)
