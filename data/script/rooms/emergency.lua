-- The emergency department: the room of episodes 5 and 6. Patients come in
-- through the door at the left (the level's triggers say when, and which
-- kind) and sit down on the waiting seats at the bottom left, losing a
-- heart now and then while they wait. Their balloon shows the station they
-- need next, and the count of the steps after it. Five kinds come: a cut
-- (stitched at the stitching trolley), a broken arm (put in a cast at the
-- plaster table), a burn (dressed on the stretcher: the player winds the
-- dressing round, dragging the dot once round the circle anticlockwise), a
-- hurt wrist (a splint and gauze from the dispensers put on at the
-- stretcher, then a cast at the plaster table) and a crash (stitched, then
-- put in a cast). A click on a patient selects her; a click on a free
-- station then sends her there. A click on the station (or the patient on
-- it) sends the heroine over, who works there for the step's time while
-- the patient rests through her treatment; steps done one after another
-- earn hearts, and a step begun soon after the patient arrived two more.
-- With nothing left, the patient walks to the checkout desk by herself; a
-- click on the desk checks the waiting patients out one by one (their
-- hearts make the score, with a combo from the second one on). A patient
-- whose hearts run out leaves unhappy, paying nothing. The cabinet and the
-- box by the wall put splints and gauze pads on the heroine's tray; a
-- wrist's balloon asks for both, and a click on the stretcher with them on
-- the tray hands them over.
-- The room stands on the level's canvas of 2048 x 1536 units: a wall along
-- its top with a window and the department's sign, the door in its left
-- wall, a tiled floor; each station and dispenser has its name written on
-- the floor under it.

dofile("script/room_kit.lua")

-- Episode 6's room (script/rooms/emergency2.lua) runs this one with what it
-- changes (script/room_kit.lua's roomVariant); run by itself, it is
-- episode 5's.
local variant = roomVariant(...)

texts.EMERGENCY_WAITING_ROOM = "WAITING ROOM"
texts.EMERGENCY_STRETCHER = "STRETCHER"
texts.EMERGENCY_PLASTER = "PLASTER"
texts.EMERGENCY_STITCHES = "STITCHES"
texts.EMERGENCY_CHECKOUT = "CHECKOUT"
texts.EMERGENCY_SPLINTS = "SPLINTS"
texts.EMERGENCY_GAUZE = "GAUZE"
texts.EMERGENCY_NAME = "KESH EMERGENCY"

-- The patients' kinds and the treatments they come for, in order.
local patientKinds = {
    { "cut", { "stitch" } },
    { "fracture", { "cast" } },
    -- On the stretcher: the dressing wound round her burnt hand.
    { "burn", { "wrap" } },
    -- At the stretcher: a splint and gauze brought from the dispensers; then
    -- the plaster table.
    { "wrist", { "dress", "cast" } },
    { "crash", { "stitch", "cast" } },
}

-- Where patients come in, and the door they leave by.
local door = { x = 40, y = 880 }
local section = "emergency"
local wallFoot = 340
-- The icons the patients' balloons show for the steps: the room's, or its
-- variant's.
local icons = (variant.resourceSection or section) .. "_icons"

-- The room behind everything in it: pale blue tiles, a cream wall with a
-- red skirting, the window, the sign with the department's name, the door,
-- and the names written on the floor.
local function room()
    return tiledRoom(2048, 1536, wallFoot, 128, { 0.82, 0.87, 0.9 }, { 0.7, 0.76, 0.8 },
                     { 0.96, 0.93, 0.84, skirting = { 0.75, 0.25, 0.25 } }, {
        roomPicture("window", 300, 70, "window:clinic"),
        -- The sign left of the middle, whole below the top a wide window
        -- cuts off: the challenge's drawer opens over the wall's right
        -- half, lower down the room where the window is wide.
        roomPicture("sign", 720, 90, "sign:emergency"), roomWriting("EMERGENCY_NAME", 780, 230),
        roomPicture("door", 0, 700, "door:clinic"),
        roomWriting("EMERGENCY_WAITING_ROOM", 440, 1272),
        roomWriting("EMERGENCY_STRETCHER", 820, 704),
        roomWriting("EMERGENCY_PLASTER", 1300, 676),
        roomWriting("EMERGENCY_STITCHES", 1820, 788),
        roomWriting("EMERGENCY_CHECKOUT", 1680, 1190),
        roomWriting("EMERGENCY_SPLINTS", 1616, 436),
        roomWriting("EMERGENCY_GAUZE", 1836, 436),
    })
end

-- The patients who come in (script/game_scene.lua's bringPatientIn).
local arrivals = roomArrivals({ file = "script/rooms/emergency.lua", name = "department", kinds = patientKinds,
                                section = section, door = door }, variant)

levelDesc = patientRoom({
    name = section, section = section, door = door, seat = "seat", arrivals = arrivals,
    -- (The stars' scores are script/star_scores.lua's.) No shop comes
    -- in this department's episodes nor after them, so its stars earn no
    -- money, and the result shows none.
    moneyPerStar = 0,
    -- How often each kind comes when a trigger leaves the kind open.
    patientChances = { cut = 2, fracture = 2, burn = 2 },
    -- The game's automatic hints stay off until a shift says otherwise.
    tutorialActive = true,
    introductions = { treatmentCounter = { ep = 2 } },
    -- Each step: the heroine's work, then the patient's treatment.
    treatments = { stitch = { duration = 1500, treatmentDuration = 1000, animation = "work",
                              workIcon = "stitches:" .. icons },
                   cast = { duration = 1500, treatmentDuration = 1500, animation = "work",
                            workIcon = "plaster:" .. icons },
                   -- The dressing wound once round her hand: the dot dragged
                   -- round the circle anticlockwise.
                   wrap = { gestures = { { shape = "ccw", anim = "work" } }, stepCompleteSound = "work_start:sound",
                            duration = 500, treatmentDuration = 1000, animation = "work",
                            workIcon = "stretcher:" .. icons },
                   -- Her balloon asks for the splint and the gauze; the last
                   -- one brought starts a short work.
                   dress = { products = { "#splint", "#gauze" }, duration = 500, animation = "work" } },
    -- The arrows at what a waiting patient still needs point at its
    -- dispenser.
    hinted = { "splints", "gauze" },
    children = room(),
    things = {
        -- The patient lies on the stretcher, the heroine works at its foot
        -- (the dressing's circle over the patient); at the plaster table she
        -- stands before it, the heroine at its bucket; at the stitching
        -- trolley she stands before it, the heroine beside it.
        treatmentStation(section, "stretcher", 700, 550, { "wrap", "dress" }, { x = 820, y = 690 },
                         { x = 1000, y = 680 }, { x = 820, y = 560 }),
        treatmentStation(section, "plaster", 1180, 480, { "cast" }, { x = 1280, y = 640 }, { x = 1480, y = 660 }),
        treatmentStation(section, "stitches", 1700, 620, { "stitch" }, { x = 1760, y = 790 }, { x = 1960, y = 800 }),
        ingredientDispenser(section, "splints", 1560, "#splint"),
        ingredientDispenser(section, "gauze", 1780, "#gauze"),
    },
}, variant)

-- The mouse hidden in the room's every shift.
dofile("script/mice.lua")
table.insert(levelDesc.objects, hiddenMouse(1880, 960, "emergency"))

-- Stocked dispensers (the challenge days that count the supplies): a level
-- that calls stockDispensers(size) gives each dispenser a stock of that
-- many, its counter at its top left. A click on a dispenser takes one onto
-- the heroine's tray while it has any; while it is empty, the click sends
-- her over to refill it. The supplies (a carton between the plaster table
-- and the dispensers) then stand in the room too: a click on them sends her
-- there to refill every dispenser that is not full. Each dispenser refilled
-- tells the shift's challenge (challengeManager:onRestock).
texts.EMERGENCY_SUPPLIES = "SUPPLIES"
local refillDuration = 800

-- Fills the dispenser up to its stock's limit.
local function refill(dispenser)
    local missing = dispenser.maxStock - dispenser.displayStock
    if missing <= 0 then return end
    dispenser:incStock({ missing, true })
    local manager = level.challengeManager
    if manager then manager:onRestock(dispenser.name, missing) end
end

-- The heroine's refill at an object: she works there, then fills up what
-- refills(object) lists.
local function refillWork(refills)
    return {
        onWorkStart = function(self, task)
            if not task.refill then return true end
            task.actor:playAnimation({ animation = "work", cycles = -1 })
            return true
        end,
        onWorkFinish = function(self, task)
            if not task.refill then return end
            task.actor:playDefaultAnimation()
            for _, dispenser in ipairs(refills(self)) do refill(dispenser) end
        end,
    }
end

local function sendToRefill(object)
    taskSystem:addTask({ class = "WorkTask", actor = hero, target = object, duration = refillDuration, refill = true })
    return true
end

function stockDispensers(desc, size)
    desc.initialStocks = desc.initialStocks or {}
    local names = {}
    for _, object in ipairs(desc.objects) do
        if object.class == "IngredientButton" then
            local ingredient = object.ingredientName
            table.insert(names, object.name)
            desc.initialStocks[object.name] = size
            object.values = { initialMaxStock = size }
            object.stockPos = { x = 4, y = 30 }
            object.workPos = { x = object.x + 56, y = 520 }
            object.onClick = function(self)
                if self.displayStock <= 0 then return sendToRefill(self) end
                local tray = level:getTray(hero)
                if tray and not tray.full then self:decStock({ 1, true }) end
                return throwToHeroTray(self, ingredient)
            end
            for key, handler in pairs(refillWork(function(self) return { self } end)) do object[key] = handler end
        end
    end
    local supplies = { name = "supplies", class = "Object", x = 1330, y = 300, section = section, base = "supplies",
                       clickable = true, workPos = { x = 1470, y = 520 }, onClick = sendToRefill }
    for key, handler in pairs(refillWork(function(self)
        local dispensers = {}
        for _, name in ipairs(names) do table.insert(dispensers, level:getObject(name)) end
        return dispensers
    end)) do supplies[key] = handler end
    table.insert(desc.objects, supplies)
    table.insert(desc.children, roomWriting("EMERGENCY_SUPPLIES", 1386, 436))
end

-- A stocked day (a level's shift { day = "stocked", stock = N, ... }):
-- its dispensers hold N each, and the same five patients come first (hurt
-- wrists first, third and fifth, a cut and a broken arm between them),
-- then the day's own.
shiftDays.stocked = {
    patients = { { 1000, "wrist" }, { 3000, "cut" }, { 3000, "wrist" }, { 4000, "fracture" }, { 6000, "wrist" } },
    frame = function(shift, triggers)
        stockDispensers(levelDesc, shift.stock)
        levelDesc.triggers = triggers
    end,
}

-- Episode 6's minigame steps (from its story day 6): a level opts in with
-- emergencyMinigameStep(kind, step), which puts the step before the
-- treatments of the patients of that kind. The step opens its minigame at
-- its station, where the patient then stays for her next treatment when
-- that is the same station's (the heroine is called there again).
local minigameSteps = {
    -- Splinters pulled out of a cut before it is stitched.
    splinters = { station = "stitches", minigame = "Splinters" },
    -- The cracks found on the x-ray of a broken arm before its cast.
    xray = { station = "plaster", minigame = "BoneXray" },
    -- A burn's blisters cooled on the stretcher before her dressing.
    cool = { station = "stretcher", minigame = "Blisters" },
    -- A crash patient's chest listened at by the stitching trolley before
    -- her stitches.
    listen = { station = "stitches", minigame = "Stethoscope" },
    -- Episode 6's story day 9: a cut numbed with the syringe before her
    -- stitches, a broken arm's reflexes tapped before her cast, a burn's
    -- temperature taken and a hurt wrist given her pills on the stretcher,
    -- a crash patient's heartbeat checked by the stitching trolley, a
    -- sprained ankle's ear looked into on the stretcher (she fell, dizzy).
    inject = { station = "stitches", minigame = "Injection" },
    reflexes = { station = "plaster", minigame = "Reflexes" },
    temperature = { station = "stretcher", minigame = "Thermometer" },
    pills = { station = "stretcher", minigame = "Pills" },
    heartbeat = { station = "stitches", minigame = "Heartbeat" },
    ear = { station = "stretcher", minigame = "EarCheck" },
}

-- Episode 6's story day 8: a game for each of the department's six kinds.
-- A cut sewn up at the stitching trolley, and a crash patient's foot
-- picked clean of glass there, before their stitches; a broken arm's
-- scratches plastered at the plaster table before its cast; on the
-- stretcher, a burn's eyes checked on the chart, a hurt wrist bandaged and
-- a sprained ankle's bruises iced before their dressings.
minigameSteps.sew = { station = "stitches", minigame = "Stitches" }
minigameSteps.shards = { station = "stitches", minigame = "GlassShards" }
minigameSteps.plasters = { station = "plaster", minigame = "Scratches" }
minigameSteps.eyes = { station = "stretcher", minigame = "EyeCheck" }
minigameSteps.bandage = { station = "stretcher", minigame = "Bandage" }
minigameSteps.ice = { station = "stretcher", minigame = "Bruises" }

function emergencyMinigameStep(kind, step)
    local known = minigameSteps[step]
    if not arrivals.kinds[kind] or not known then
        io.stderr:write(arrivals.file .. ": no minigame step " .. tostring(step) .. " for the patients " ..
                        tostring(kind) .. "\n")
        return
    end
    table.insert(arrivals.kinds[kind], 1, step)
    levelDesc.treatments[step] = { minigame = known.minigame, treatmentDuration = 1000, animation = "work",
                                   workIcon = known.station .. ":" .. icons }
    for _, object in ipairs(levelDesc.objects) do
        if object.name == known.station then object.treatments[#object.treatments + 1] = step end
    end
end
