-- The clinic: the room of the first episode, where a new player learns the
-- shift. Patients come in through the door at the left (the level's
-- triggers say when, and which kind) and sit down in the waiting room at the
-- bottom left, losing a heart now and then while they wait. Three kinds
-- come: a cold (a check-up on the couch), a sprain (an x-ray) and a fall
-- (an x-ray, then a check-up). A click on a patient selects her; a click on
-- a free station then sends her there, where she waits for the heroine. A
-- click on the station (or the patient on it; while she is on her way, the
-- heroine comes once she has arrived) sends the heroine over, who works
-- there for the step's time; a patient with a step left then waits
-- at that station to be sent to the next one, a patient with nothing left
-- walks to the checkout desk by herself. A click on the desk sends the
-- heroine behind it, who checks the waiting patients out one by one: their
-- hearts make the score (from the second one of a stint with a combo), and
-- they walk out through the door. A patient whose hearts run out leaves
-- unhappy, paying nothing. The two dispensers by the wall put water and
-- pills on the heroine's tray. The room stands on the level's canvas of
-- 2048 x 1536 units.

-- The patients' kinds: their looks and the treatments they come for.
local patientKinds = {
    cold = { "checkup" },
    sprain = { "xray" },
    fall = { "xray", "checkup" },
}

-- Where patients come in, and the door they leave by.
local door = { x = 40, y = 880 }

-- A chair of the waiting room, its left edge at x.
local function chair(n, x)
    return { name = "chair" .. n, class = "QueueChair", x = x, y = 1200, section = "clinic", base = "chair",
             characterPos = { x = x + 60, y = 1230 }, accessPos = { x = x + 60, y = 1230 } }
end

local function dispenser(name, x, ingredient)
    return { name = name, class = "IngredientButton", x = x, y = 300, section = "clinic", base = name,
             values = { throwDuration = 500 },
             listPossibleIngredients = function(self) return { ingredient } end,
             onClick = function(self) return throwToHeroTray(self, ingredient) end }
end

-- The patient waiting for the heroine at a station, if any.
local function waitingAt(station)
    local patient = station.occupant
    if patient and patient.state == "waiting in station" then return patient end
    return nil
end

local workAt

-- A treatment station: the patient sent here lies (or stands) at
-- characterPos and waits; the heroine works at workPos for the step's time
-- and the step is done.
local function station(name, base, x, y, treatment, characterPos, workPos)
    return {
        name = name, class = "WorkStation", x = x, y = y, section = "clinic", base = base,
        treatments = { treatment }, accessPos = { x = characterPos.x, y = characterPos.y + 90 },
        characterPos = characterPos, workPos = workPos,
        -- The work clock stands over the patient's place.
        clockPos = { x = characterPos.x - x, y = -50 }, workStartSound = "work_start:sound",
        onPlace = function(self, patient)
            patient.state = "waiting in station"
            -- Called while she was on her way: the heroine comes now.
            if self.heroCalled then
                self.heroCalled = false
                workAt(self)
            end
        end,
        onWorkStart = function(self, task)
            local patient = waitingAt(self)
            if task.actor ~= hero or not patient then return false end
            patient.state = "working in station"
            hero:playAnimation({ animation = "work", cycles = -1 })
            return self:cpp_onWorkStart(task)
        end,
        onWorkFinish = function(self, task)
            self:cpp_onWorkFinish(task)
            hero:playDefaultAnimation()
            local patient = self.occupant
            if patient and patient.state == "working in station" then patient.state = "unassigned" end
        end,
        onWorkCancel = function(self, task)
            self:cpp_onWorkCancel(task)
            hero:playDefaultAnimation()
            local patient = self.occupant
            if patient and patient.state == "working in station" then patient.state = "waiting in station" end
        end,
    }
end

-- The heroine's work at a station where a patient waits for her: the
-- step's time, a second and a half when the step gives none. Called while
-- the patient is on her way there, the heroine comes once she has arrived.
workAt = function(station)
    local patient = waitingAt(station)
    if not patient then
        if station.occupant or station.numIncoming == 0 then return false end
        station.heroCalled = true
        return true
    end
    -- Once is enough.
    if station.workTaskCount > 0 then return true end
    local step = patient.disease and patient.disease.currentStep
    local duration = step and step.duration or 0
    if duration <= 0 then duration = 1500 end
    taskSystem:addTask({ class = "WorkTask", actor = hero, target = station, duration = duration })
    return true
end

local patientCount = 0

-- The kinds a trigger named that the room does not know, each said once.
local unknownKinds = {}

-- The rows of a grid's cell flags with no cell blocked.
local function openFloor(columns, rows)
    local flags = {}
    for row = 1, rows do flags[row] = string.rep("0 ", columns - 1) .. "0" end
    return flags
end

levelDesc = {
    class = "GameLevel",
    name = "clinic",
    resourceSection = "clinic",
    music = "clinic",
    -- Every tuned number is taken as the tables give it.
    getDifficultyValue = function(self, value) return value end,
    values = { closeDelay = 20000, star1Score = 10, star2Score = 20, star3Score = 30, shoppingMoneyPerStar = 50,
               heroWalkSpeed = 700, traySize = 3, patientWalkSpeedMultiplier = 2, heartDropTime = 2500,
               quickAssignBonusDuration = 3000 },
    -- How often each kind comes when a trigger leaves the kind open.
    patientChances = { cold = 3, sprain = 2, fall = 1 },
    exitList = { { door.x, door.y } },
    -- Patients with nothing left to treat walk to the checkout desk by
    -- themselves; with no resident, unhappy ones walk out by themselves.
    autoCheckout = true,
    noResident = true,
    -- Nothing is for sale here: every shift starts at once.
    noShop = true,
    treatments = { checkup = { duration = 1500 }, xray = { duration = 2000 } },
    -- A trigger "patient" brings a patient of its kind in at the door.
    fireTrigger = function(self, name, entry)
        if name ~= "patient" then return end
        local kind = entry.kind
        if kind ~= nil and not patientKinds[kind] and not unknownKinds[tostring(kind)] then
            unknownKinds[tostring(kind)] = true
            io.stderr:write("script/rooms/clinic.lua: a trigger's kind " .. tostring(kind) ..
                            " is no patient kind of the clinic (cold, sprain or fall); one is drawn by its chances\n")
        end
        if not patientKinds[kind] then
            -- The kind drawn by the level's chances.
            local total, pick = 0, 0
            for _, chance in pairs(self.patientChances) do total = total + chance end
            pick = math.random() * total
            for k, chance in pairs(self.patientChances) do
                kind = k
                pick = pick - chance
                if pick < 0 then break end
            end
        end
        patientCount = patientCount + 1
        self.gameLayer:addChild({ class = "Patient", name = "patient" .. patientCount, x = door.x, y = door.y,
                                  section = "clinic", base = "patient_" .. kind, kind = kind, clickable = true,
                                  todo = patientKinds[kind] })
    end,
    onLevelInitialized = function(self)
        checkout:onLevelInitialized()
    end,
    -- A click on a station, or on the patient waiting there, with nobody
    -- selected sends the heroine to work there.
    onClick = function(self, object)
        if not object or self.selectedObject then return false end
        if object.isStation then return workAt(object) end
        if object.station and object.state == "waiting in station" then return workAt(object.station) end
        return false
    end,
    children = {
        { class = "Layer", name = "floor", x = 0, y = 0, width = 2048, height = 1536,
          draw = "color", color = { r = 0.85, g = 0.82, b = 0.7 } },
        { class = "Layer", name = "door", x = 0, y = 760, width = 60, height = 220,
          draw = "color", color = { r = 0.35, g = 0.25, b = 0.15 } },
    },
    grid = {
        class = "Grid", gridWidth = 16, gridHeight = 12, cellWidth = 128, cellHeight = 128, visible = false,
        -- An open floor: nothing blocks a walk.
        flags = openFloor(16, 12),
    },
    objects = {
        { class = "Area", name = "clinic", x = 1024, y = 768, length1 = 2048, length2 = 2048 },
        -- The waiting room: three chairs in a row.
        { name = "enter_queue", class = "QueueStation",
          queueDesc = { class = "Queue", positions = { { "chair1", "chair2", "chair3" } } } },
        chair(1, 200), chair(2, 360), chair(3, 520),
        -- The two treatment stations.
        station("couch", "couch", 700, 560, "checkup", { x = 820, y = 690 }, { x = 1000, y = 680 }),
        station("xray", "xray", 1200, 500, "xray", { x = 1300, y = 660 }, { x = 1440, y = 660 }),
        dispenser("water", 1640, "#water"),
        dispenser("pills", 1780, "#pill"),
        -- The checkout desk, its queue of three places in a line to its left;
        -- the heroine works behind it and checks a patient out every 600 ms.
        { name = "checkout", class = "CheckoutDesk", x = 1560, y = 1060, section = "clinic", base = "desk",
          workPos = { x = 1680, y = 1000 }, values = { nextCheckoutDuration = 600 },
          queueDesc = { class = "Queue", positions = { { { 1480, 1200 }, { 1360, 1200 }, { 1240, 1200 } } } } },
        -- The heroine stands on her feet; walking shows her facing.
        { name = "hero", class = "Hero", x = 1100, y = 900, section = "ward", base = "nurse",
          defaultAnimation = "idle", defaultCycles = -1 },
    },
}
