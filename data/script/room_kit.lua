-- The room kit: what every room's script (script/rooms/) builds its room
-- with, and the one way a level script (script/levels/) writes its shift.
-- A room's script runs it first; the level's and the difficulty's scripts
-- run after the room's, in the same order the shift scene runs them.

-- Where an error of a script that called the kit lies ("file:line").
local function caller(level)
    local info = debug.getinfo(level + 1, "Sl")
    if not info then return "?" end
    return info.short_src:gsub("^%.?/?", "") .. ":" .. tostring(info.currentline)
end

-- Each mistake said once.
local said = {}
local function sayOnce(where, text)
    if said[where .. text] then return end
    said[where .. text] = true
    io.stderr:write(where .. ": " .. text .. "\n")
end

---------------------------------------------------------------------------
-- Hooks. The level's handlers that the game calls by name ("fireTrigger",
-- "onLevelInitialized", "onShiftStarted", "onClick", "onWorkStart", ...)
-- are lists: the room and then the level add theirs with addHook, and the
-- game's call runs them in the order they were added, each with the same
-- arguments. A handler the room's levelDesc gave itself is the list's
-- first. The call answers true when any handler answered true (a click one
-- of them took is taken, whatever the others say), and otherwise what the
-- first handler that answered anything answered. Each handler is a
-- callback of its own: one that runs away is stopped and left out from
-- then on, and the others still run.
local hooks = {}
local callAsCallback = Kesh.callAsCallback

function addHook(name, handler)
    local list = hooks[name]
    if not list or levelDesc[name] ~= list.runner then
        list = {}
        if type(levelDesc[name]) == "function" then list[1] = levelDesc[name] end
        list.runner = function(self, ...)
            local answer
            for _, each in ipairs(list) do
                local result = callAsCallback(each, self, ...)
                if result == true or answer == nil then answer = result end
            end
            return answer
        end
        hooks[name] = list
        levelDesc[name] = list.runner
    end
    table.insert(list, handler)
end

---------------------------------------------------------------------------
-- Shifts. A level script describes its shift with shift { ... }:
--   patients      the patients who come in, one { delay, kind } each: delay
--                 ms after the one before (the shift's start for the
--                 first), of that kind (none: a kind drawn by the level's
--                 "patientChances"); an entry's named fields go into its
--                 trigger ({ 0, trigger = "challenge_alert", offset = 2000 }
--                 is another trigger of the day);
--   heartDropTime the time a waiting patient takes to lose a heart (ms);
--   closeDelay    how long the shift stays open after its last trigger (ms);
--   values        more of the level's tuned values;
--   day           a kind of day the room offers (shiftDays), which makes the
--                 patients' triggers and frames them (e.g. the ward's
--                 "working" day, with its visitors; "closing" then says
--                 how long after the last patient the second one comes);
--   easier, harder the shift played easy and hard, which its difficulty
--                 scripts (levels/NAME_1.lua, NAME_3.lua) choose with
--                 shiftVariant("easier") and shiftVariant("harder"):
--                   patience  ms more (fewer, when below 0) a waiting
--                             patient takes to lose a heart;
--                   patients  the day's list of its own (written as the
--                             shift's);
--                   first     the kind of one more patient, who comes in
--                             first, half a second into the shift;
--                   values    tuned values of the variant's own.
-- A day's patient trigger: "patient" with the delay and the kind. An
-- entry whose kind is one of the room's named entries (shiftEntries) is
-- that entry's trigger.
local function plainPatient(delay, kind)
    return { trigger = "patient", delay = delay, kind = kind }
end

-- A room's named entries of a day's list, which stand in a list in place
-- of a patient's kind: name = function(delay) (its trigger), e.g. the
-- ward's "visitor" and "closing".
shiftEntries = {}

local function triggerOf(patient, entry)
    local named = type(entry[2]) == "string" and shiftEntries[entry[2]]
    local trigger = named and named(entry[1]) or patient(entry[1], entry[2])
    for name, value in pairs(entry) do
        if type(name) ~= "number" then trigger[name] = value end
    end
    return trigger
end

-- The kinds of day a room offers: name = { patient = function(delay, kind)
-- (its patient trigger), patients = the day's own list (written as a
-- shift's), whose patients come before the shift's, frame =
-- function(shift, triggers) (puts them into the level) }.
shiftDays = {}

local current

-- A table the description gives, or an empty one where it gives something
-- else (said once).
local function tableOf(where, owner, name, value)
    if value == nil or type(value) == "table" then return value or {} end
    sayOnce(where, owner .. "'s \"" .. name .. "\" is " .. type(value) .. " " .. tostring(value) ..
                   ", not a table; it is left out")
    return {}
end

function shift(description)
    local where = caller(2)
    if type(description) ~= "table" then
        sayOnce(where, "shift takes a table describing the day, not " .. type(description) .. " " ..
                       tostring(description) .. "; the room's own triggers stay")
        return
    end
    local day = shiftDays[description.day]
    if description.day ~= nil and not day then
        sayOnce(where, "no kind of day " .. tostring(description.day) .. " in this room; the shift's patients come " ..
                       "as on a plain day")
    end
    local patient = day and day.patient or plainPatient
    current = { description = description, patient = patient, where = where }
    local function place(patients)
        local triggers = {}
        for _, each in ipairs(day and day.patients or {}) do triggers[#triggers + 1] = triggerOf(patient, each) end
        for i, each in ipairs(tableOf(where, "the shift", "patients", patients)) do
            if type(each) == "table" then
                triggers[#triggers + 1] = triggerOf(patient, each)
            else
                sayOnce(where, "the shift's patient " .. i .. " is " .. type(each) .. " " .. tostring(each) ..
                               ", not a { delay, kind } table; it is left out")
            end
        end
        if day then
            day.frame(description, triggers)
        else
            levelDesc.triggers = triggers
        end
    end
    current.place = place
    place(description.patients)
    if description.heartDropTime then levelDesc.values.heartDropTime = description.heartDropTime end
    if description.closeDelay then levelDesc.values.closeDelay = description.closeDelay end
    for name, value in pairs(tableOf(where, "the shift", "values", description.values)) do
        levelDesc.values[name] = value
    end
end

function shiftVariant(name)
    local where = caller(2)
    local variant = current and current.description[name]
    if type(variant) ~= "table" then
        sayOnce(where, current and "the shift (" .. current.where .. ") describes no variant " .. tostring(name) ..
                               "; it is played as it is"
                               or "no shift { ... } ran before; the level is played as it is")
        return
    end
    if variant.patients then current.place(variant.patients) end
    if variant.patience ~= nil then
        local heartDropTime = levelDesc.values.heartDropTime
        if type(variant.patience) ~= "number" or type(heartDropTime) ~= "number" then
            sayOnce(where, "the variant " .. name .. "'s patience " .. tostring(variant.patience) ..
                           " cannot change the heart drop time " .. tostring(heartDropTime) .. "; it stays")
        else
            levelDesc.values.heartDropTime = heartDropTime + variant.patience
        end
    end
    if variant.first ~= nil and type(levelDesc.triggers) == "table" then
        table.insert(levelDesc.triggers, 1, current.patient(500, variant.first))
    end
    for value, number in pairs(tableOf(where, "the variant " .. name, "values", variant.values)) do
        levelDesc.values[value] = number
    end
end

---------------------------------------------------------------------------
-- The builders of the rooms' things, each a description the level makes
-- its object or node from.

-- A name written on the floor (or the wall), centred on x, its top at y;
-- style, where given, its size ("textScale", 28 without) and its colours
-- ("color0", "color1": the letters' and their edge's).
function roomWriting(textId, x, y, style)
    style = style or {}
    return { class = "Label", name = textId, font = "pixel:ui", textId = textId, textScale = style.textScale or 28,
             x = x, y = y, anchor = "top", align = "center", color0 = style.color0, color1 = style.color1 }
end

-- A picture of the room's, its top left at (x, y).
function roomPicture(name, x, y, image)
    return { class = "Sprite", name = name, x = x, y = y, image = image }
end

-- A seat of the waiting room (its picture "base", its name base and n), its
-- left edge at x: the patient sits at its middle, and a heart she loses
-- here shows by her hearts, over her head.
function waitingSeat(section, base, n, x)
    return { name = base .. n, class = "QueueChair", x = x, y = 1140, section = section, base = base,
             characterPos = { x = x + 60, y = 1230 }, accessPos = { x = x + 60, y = 1230 },
             floaterPosition = { x = 60, y = -60 } }
end

-- A treatment station (of one treatment or a list of them), its picture
-- and icon its name: the patient sent here lies (or stands) at
-- characterPos and waits; the heroine works at workPos for the step's
-- time (the clock over the patient's place shows it), then the patient
-- rests there for the step's treatment before she goes on. A step begun
-- within three seconds of her arrival earns her a double heart. A gesture
-- step's dialog stands at gesturePos.
function treatmentStation(section, name, x, y, treatments, characterPos, workPos, gesturePos)
    return {
        name = name, class = "WorkStation", x = x, y = y, section = section, base = name, stationIcon = name,
        treatments = type(treatments) == "table" and treatments or { treatments },
        accessPos = { x = characterPos.x, y = characterPos.y + 90 },
        characterPos = characterPos, workPos = workPos, gesturePos = gesturePos,
        clockPos = { x = characterPos.x - x, y = -50 }, workStartSound = "work_start:sound",
        values = { quickTreatmentDuration = 3000 },
    }
end

-- A dispenser by the wall of one ingredient ("#pill", "#ice", ...): a click
-- puts one on the heroine's tray. Its "ingredientName" names the
-- ingredient, for the hints' arrows (the room's "hinted") and the
-- challenges.
function ingredientDispenser(section, name, x, ingredient)
    return { name = name, class = "IngredientButton", x = x, y = 300, section = section, base = name,
             ingredientName = ingredient,
             listPossibleIngredients = function(self) return { ingredient } end,
             onClick = function(self) return throwToHeroTray(self, ingredient) end }
end

-- A dispenser the heroine walks to (the ward's), its picture's top left at
-- (x, y): a click sends her there (a click while her tray is full makes it
-- blink), where she takes its ingredient in 300 ms. Each ingredient alone
-- is a product, thrown onto her tray; ingredients fetched one after the
-- other that make a product together ("#pill#water") become that product:
-- while she fetches them a balloon over the dispensers shows what she
-- gathers, and the product is thrown from where its icons met. It names
-- its ingredient for the hints ("ingredientName"), and for their arrows
-- what her fetches there will bring (nothing while it is empty). With
-- "refill" ({ size = N, duration = ms }) it holds a stock of its own: each
-- fetch takes one, and a click while it is empty sends her to fill it up
-- to N (the hints learn that she has refilled it).
local fetches = {}
local fetchDuration = 300

-- What she gathered becomes a product unless her next fetch goes on with
-- it: thrown onto her tray from where the balloon's icons met (or from the
-- dispenser), when there is room on it.
local function finishFetch(dispenser)
    table.remove(fetches, 1)
    local tray = level:getTray(hero)
    if not tray then return end
    tray:commitIngredient(hero, dispenser)
    if fetches[1] and tray:makesValidProductOrStart(hero, fetches[1]) then return end
    local gathered = tray:getCurrentIngredients(hero)
    if level:isValidProduct(gathered, true) then
        tray:commitProduct(hero, gathered, tray:getProductScreenPos(hero, dispenser), dispenser)
    end
    tray:clearCurrentIngredients(hero)
end

function fetchDispenser(section, name, x, y, ingredient)
    return {
        name = name, class = "IngredientButton", x = x, y = y, section = section, base = name,
        workPos = { x = x + 64, y = y + 180 }, ingredientName = ingredient,
        listPossibleIngredients = function(self) return { ingredient } end,
        getIngredientNameForLogic = function(self) return ingredient end,
        getIngredientNameForHints = function(self)
            if self.usesStock and self.displayStock <= 0 then return nil end
            return ingredient
        end,
        -- The middle of its picture.
        getProductCenter = function(self) return { x = self.x + 64, y = self.y + 64 } end,
        onClick = function(self)
            if self.refill and self.displayStock <= 0 then
                taskSystem:addTask({ class = "WorkTask", actor = hero, target = self,
                                     duration = self.refill.duration, refill = true })
                return true
            end
            local tray = level:getTray(hero)
            if not tray then return true end
            if tray.full then
                tray:doBlink(true)
                return true
            end
            table.insert(fetches, ingredient)
            taskSystem:addTask({ class = "WorkTask", actor = hero, target = self, duration = fetchDuration })
            return true
        end,
        onWorkStart = function(self, task)
            if task.refill then
                hints:successfulSequence("Stock" .. self.name)
            else
                local tray = level:getTray(hero)
                if tray then
                    tray:startIngredient(hero, fetchDuration, { x = self.x + 64, y = self.y - 20 }, "point", false,
                                         self)
                end
            end
            task.actor:playAnimation({ animation = "work", cycles = -1 })
        end,
        onWorkFinish = function(self, task)
            task.actor:playDefaultAnimation()
            if task.refill then
                self:incStock({ self.refill.size - self.displayStock, true })
                return
            end
            if self.refill then self:decStock({ 1, true }) end
            finishFetch(self)
        end,
        onWorkCancel = function(self, task)
            if not task.refill then table.remove(fetches, 1) end
        end,
    }
end

-- A station whose step the heroine acts out with the mouse (the ward's
-- stands by the top wall), its picture's top left at (x, y) and that wide
-- and high: the patient stands at its left, the heroine at its right, the
-- gesture's dot dotY down the room over its foot (its ring clear of the
-- wall's top that a wide window leaves out), and the clock over the
-- patient's head. Its name goes under it (roomWriting at x + width / 2,
-- y + height + 8).
function gestureStation(section, name, x, y, width, height, dotY)
    return {
        name = name, class = "WorkStation", x = x, y = y, section = section, base = name, stationIcon = name,
        treatments = { name }, accessPos = { x = x - 40, y = y + height + 100 },
        characterPos = { x = x - 40, y = y + height }, workPos = { x = x + width + 60, y = y + height },
        gesturePos = { x = x + width / 2, y = dotY }, clockPos = { x = -40, y = -60 },
        values = { quickTreatmentDuration = 3000 },
    }
end

---------------------------------------------------------------------------
-- Kinds of patient, and the rooms played again as variants.

-- Names said as a list: "a", "a or b", "a, b or c".
local function saidAsList(names)
    if #names < 2 then return names[1] or "" end
    return table.concat(names, ", ", 1, #names - 1) .. " or " .. names[#names]
end

-- A room's kinds of patient written as one ordered list of { kind, what }
-- (what a patient of that kind comes for): the table of what by kind, and
-- the kinds said in that order ("back, knee or shoulder") for the room's
-- errors. The lists given after the first (a variant's kinds) follow it.
function kindsOf(list, ...)
    local kinds, names = {}, {}
    for _, each in ipairs({ list, ... }) do
        for _, entry in ipairs(each) do
            if kinds[entry[1]] == nil then names[#names + 1] = tostring(entry[1]) end
            kinds[entry[1]] = entry[2]
        end
    end
    return kinds, saidAsList(names)
end

-- A room played again under a name of its own (episode 4's department is
-- episode 3's, episode 6's is episode 5's): its script runs the base room's
-- script with a description of what differs,
--   loadfile("script/rooms/BASE.lua")({ ... })
-- which the base room's script takes as its argument (local variant =
-- roomVariant(...)), and builds its room with. The description gives:
--   file             the variant's script, which the room's errors name;
--   name             the level's name (the base room's without);
--   resourceSection  its pictures' section (and "_icons" after it, its
--                    icons'; the base room's without);
--   kinds            its own kinds of patient, after the base room's (an
--                    ordered list of { kind, { treatments } });
--   treatments       its own treatments, beside the base room's;
--   stations         by station's name, what the variant adds to it: its
--                    "treatments" after the station's own, and
--                    "gesturePos", where its gestures' dialog stands.
-- The base room's script run by itself has none (an empty description);
-- a description that is no table is said once (where the variant's script
-- gave it), and the base room played.
function roomVariant(variant)
    if variant ~= nil and type(variant) ~= "table" then
        sayOnce(caller(3), "the room's variant is " .. type(variant) .. " " .. tostring(variant) ..
                           ", not a table; the room is played as it is")
    end
    return type(variant) == "table" and variant or {}
end

-- The patients who come in at a room's door, for script/game_scene.lua's
-- bringPatientIn: arrivals gives the room's script ("file"), the name the
-- room goes by in its errors, its pictures' section, its door and its kinds
-- as kindsOf takes them; a variant's kinds come after them, and its file is
-- the one named.
function roomArrivals(arrivals, variant)
    variant = variant or {}
    local kinds, kindList = kindsOf(tableOf(caller(2), "the room", "kinds", arrivals.kinds),
                                    tableOf(variant.file or caller(2), "the variant", "kinds", variant.kinds))
    return { file = variant.file or arrivals.file, name = arrivals.name, kinds = kinds, kindList = kindList,
             section = arrivals.section, door = arrivals.door }
end

-- A variant's treatments and what it adds to the room's stations, put into
-- the room's; a station the room does not have is said once.
local function addVariant(where, room, variant)
    for name, treatment in pairs(tableOf(where, "the variant", "treatments", variant.treatments)) do
        room.treatments[name] = treatment
    end
    local stations = tableOf(where, "the variant", "stations", variant.stations)
    for name, added in pairs(stations) do
        added = tableOf(where, "the variant", "stations." .. tostring(name), added)
        local found = false
        for _, thing in ipairs(room.things) do
            if thing.name == name and thing.treatments then
                found = true
                for _, treatment in ipairs(tableOf(where, "the variant", "stations." .. name .. ".treatments",
                                                   added.treatments)) do
                    table.insert(thing.treatments, treatment)
                end
                if added.gesturePos then thing.gesturePos = added.gesturePos end
            end
        end
        if not found then
            sayOnce(where, "the variant adds to a station " .. tostring(name) .. " the room does not have; " ..
                           "it is left out")
        end
    end
end

---------------------------------------------------------------------------
-- A room of the clinic's kind (the clinic and the two departments): the
-- level of a room 2048 x 1536 units with an open floor, whose patients come
-- in at its door by the trigger "patient" (script/game_scene.lua's
-- bringPatientIn with the room's arrivals), sit on three seats of the
-- waiting room at the bottom left, are treated at the room's stations and
-- walk to the checkout desk by themselves; the heroine checks them out
-- there (one every 600 ms), and one whose hearts run out walks out by
-- herself. Nothing is for sale: every shift starts at once. The room gives:
--   name, section   the level's name and its pictures' section (and music);
--   door            where patients come in and leave;
--   seat            the waiting room's seats' picture (and name);
--   things          its stations and dispensers, in order;
--   hinted          the names of the dispensers the hints' arrows point at;
--   moneyPerStar, patientChances, tutorialActive, introductions,
--   treatments, arrivals, children: as the level has them.
-- A variant (roomVariant) gives the level its name and pictures' section,
-- and adds its treatments and what it adds to the stations.
function patientRoom(room, variant)
    variant = variant or {}
    addVariant(variant.file or caller(2), room, variant)
    local section = room.section
    local objects = {
        { class = "Area", name = section, x = 1024, y = 768, length1 = 2048, length2 = 2048 },
        { name = "enter_queue", class = "QueueStation",
          queueDesc = { class = "Queue", positions = { { room.seat .. "1", room.seat .. "2", room.seat .. "3" } } } },
        waitingSeat(section, room.seat, 1, 200), waitingSeat(section, room.seat, 2, 380),
        waitingSeat(section, room.seat, 3, 560),
    }
    for _, thing in ipairs(room.things) do objects[#objects + 1] = thing end
    -- The checkout desk, its queue of three places in a line to its left;
    -- the heroine works behind it. She stands on her feet; walking shows
    -- her facing.
    objects[#objects + 1] = {
        name = "checkout", class = "CheckoutDesk", x = 1560, y = 1030, section = section, base = "desk",
        stationIcon = "checkout", workPos = { x = 1640, y = 1130 }, values = { nextCheckoutDuration = 600 },
        queueDesc = { class = "Queue", positions = { { { 1480, 1200 }, { 1360, 1200 }, { 1240, 1200 } } } } }
    objects[#objects + 1] = { name = "hero", class = "Hero", x = 1100, y = 900, section = "ward", base = "nurse",
                              defaultAnimation = "idle", defaultCycles = -1 }
    local flags = {}
    for row = 1, 12 do flags[row] = string.rep("0 ", 15) .. "0" end
    local arrivals = room.arrivals
    return {
        class = "GameLevel",
        name = variant.name or room.name,
        resourceSection = variant.resourceSection or section,
        music = room.name,
        -- Every tuned number is taken as the tables give it.
        getDifficultyValue = function(self, value) return value end,
        -- (The stars' scores are script/star_scores.lua's.)
        values = { closeDelay = 20000, shoppingMoneyPerStar = room.moneyPerStar,
                   heroWalkSpeed = 700, traySize = 3, patientWalkSpeedMultiplier = 2, heartDropTime = 2500,
                   quickAssignBonusDuration = 3000 },
        patientChances = room.patientChances,
        exitList = { { room.door.x, room.door.y } },
        autoCheckout = true,
        noResident = true,
        noShop = true,
        tutorialActive = room.tutorialActive,
        introductions = room.introductions,
        treatments = room.treatments,
        -- A trigger "patient" brings a patient of its kind (one drawn by
        -- the chances without one) in at the door; the level handles the
        -- others. (Any other name a day's trigger gives is named on stderr.)
        triggerNames = { "patient" },
        fireTrigger = function(self, name, entry)
            if name ~= "patient" then return self:handleTrigger(name, entry) end
            bringPatientIn(self, arrivals, entry)
        end,
        onLevelInitialized = function(self)
            checkout:onLevelInitialized()
        end,
        -- The dispenser of the ingredient the hints ask for: the arrow at
        -- what a waiting patient still needs points at it.
        getObjectThatCanMakeIngredient = room.hinted and function(self, parts, product)
            return dispenserMaking(self, room.hinted, parts)
        end,
        children = room.children,
        grid = { class = "Grid", gridWidth = 16, gridHeight = 12, cellWidth = 128, cellHeight = 128, visible = false,
                 flags = flags },
        objects = objects,
    }
end
