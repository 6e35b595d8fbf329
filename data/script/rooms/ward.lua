-- A small room: a floor over the whole scene, a walk grid with the bed's
-- cells blocked, the area the view shows, a bed in the variation the
-- player bought, a lamp that a click switches on, and a heart monitor whose
-- beep holds a while between its cycles, with its glow layered over it.
-- The nurse stands by the bed. A medicine cabinet and its drawer take the
-- mouse as one: both glow under the cursor (the cabinet sounds), a click on
-- either stocks the cabinet up by one (its counter shows how many it holds,
-- nine at most), each stands on two cells of the grid, and now and then
-- the cabinet's door or the drawer moves by itself. A click on the basin
-- above the bed sends the nurse there (round the bed), where she washes her
-- hands for a second and a half.
-- Two dispensers stand by the window, a jar of pills and a jug of water: a
-- click on either sends the heroine there (a click while her tray is full
-- makes it blink), where she takes its ingredient in 300 ms. Each alone is
-- a product, thrown onto her tray, where its icon lies; a click on it there
-- takes it off again. Pills and then water, both clicked before she has
-- taken the pills, make the product "#pill#water": while she fetches them
-- a balloon over the dispensers shows the pill, a plus and the water, whose
-- icons then slide together, and the product is thrown from there.
-- The waiting room at the bottom left: the entrance queue ("enter_queue")
-- has two chairs in one line and a gurney in another. Cy is rolled in on
-- the gurney as the level opens; Ann and Bo, who come for the examination
-- like her, take the chairs by themselves. Patients walk three times as
-- fast as they would. A click on a patient selects it; a click on the
-- examination table then sends it there (it walks over and lies down); the
-- table takes one, so a second patient sent there is refused with a red
-- blink. The table examines whoever lies on it by itself, in 300 ms; with
-- nothing left to treat, the patient then walks to the checkout desk by
-- the window by itself ("autoCheckout") and waits in its queue. A click on
-- the desk with nobody selected sends the heroine there, who checks the
-- waiting patients out one by one (their hearts fly to the score, from the
-- second one with a combo bonus); checked out, they walk out through the
-- door at the room's left (its exit). Fay, who comes for the examination
-- too, comes in with the first visitor and goes to the entrance queue by
-- herself: she sits down when a place is free, and otherwise walks out
-- through the door; a place that frees up while she is on her way out
-- turns her back. With the second visitor the patients' time is up: those
-- still waiting to be called in walk out.
-- Di waits by the window with five hearts, her hearts bar over her head;
-- from the shift's start she loses one every half second (a heart of the
-- bar breaks, her mood shows in her colour) until she drools.
-- Eve waits for the x-ray on a bench of her own (at the end of this file).
-- Before every shift but the first, the shop sells the blue bed for 40.
-- Two visitors come in during the shift (its triggers, two and four seconds
-- into it); the shift closes three seconds after the second. Its stars take
-- 100, 200 and 300 points (script/star_scores.lua), and pay 50 each the
-- first time. The room stands
-- on the level's canvas of 2048 x 1536 units.
-- A click on the telephone on the wall at the top left (clear of the
-- challenge bar in the top right corner) calls in a new
-- patient, Ed, at the door on the left, and the heroine walks over to meet
-- him while he comes in: a story of theirs (the trigger "animation" named
-- "welcome" for the bed the player chose, its animation the room's
-- "welcome-" or "welcome-blue"), slow enough that the player may want to
-- skip it, which the skip button offers after its first second. Where they
-- meet she goes through her work's gesture twice. Ed leaves with the
-- others when the second visitor comes.

dofile("script/room_kit.lua")

-- Each thing in the room has its name written under it (over it where
-- it stands low, beside it where it stands at the bottom), in dark letters
-- edged in light yellow; what moves (the gurney, the entertainer) carries
-- its name with it.
texts = texts or {}
texts.WARD_BED = "BED"
texts.WARD_LAMP = "LAMP"
texts.WARD_MONITOR = "MONITOR"
texts.WARD_PHONE = "PHONE"
texts.WARD_SINK = "SINK"
texts.WARD_CABINET = "CABINET"
texts.WARD_DRAWERS = "DRAWERS"
texts.WARD_PILLS = "PILLS"
texts.WARD_WATER = "WATER"
texts.WARD_CHECKOUT = "CHECKOUT"
texts.WARD_EXAMINATION = "EXAMINATION"
texts.WARD_WAITING_ROOM = "WAITING ROOM"
texts.WARD_GURNEY = "GURNEY"
texts.WARD_ENTERTAINER = "ENTERTAINER"
texts.WARD_XRAY = "X-RAY"

-- A name written in the room, centred on x, its top at y.
local function writing(textId, x, y)
    return { class = "Label", name = textId, font = "pixel:ui", textId = textId, textScale = 24, x = x, y = y,
             anchor = "top", align = "center", color0 = { r = 0.35, g = 0.2, b = 0.1 },
             color1 = { r = 1, g = 0.95, b = 0.6 } }
end
-- The shifts' scripts write their own things' names alike.
wardWriting = writing

-- The ward's shop sells the blue bed.
shopDesc = shopDesc or {}
shopDesc.ward = { { upgradeGroup = "bed", selection = "blue", price = 40 } }

-- The heroine and Ed walk at a story's pace (level units a second).
local storyWalkSpeed = 100

-- A scripted walk of the story to (x, y).
local function storyWalk(actor, x, y)
    return { class = "WalkToTask", actor = actor, target = { x, y }, isScripted = true,
             newAnimationWalkSpeed = storyWalkSpeed }
end

-- The story "welcome": Ed comes in at the door (the first time), and he
-- and the heroine meet in the middle of the room, where she goes through
-- her work's gesture twice.
local function welcome(level)
    local ed = level:getCharacter("ed")
    if not ed then
        ed = level:add({ name = "ed", class = "Patient", x = 120, y = 1000, section = "ward", base = "patient_bo",
                         dropHealth = false })
        -- He waits where the story leaves him.
        ed.state = "waiting in queue"
    end
    local scene = taskSystem:newAnimation({ name = "welcome", story = true }, { hero, ed })
    scene:add(storyWalk(hero, 1000, 1000)):atEnd({ class = "PlayAnimationTask", actor = hero, animation = "work",
                                                    cycles = 2, frameTime = 150, wait = true,
                                                    whenFinished = "default", playDuringStory = true,
                                                    isScripted = true })
    scene:add(storyWalk(ed, 1120, 1000))
    return scene
end

-- The heroine's fetches at the dispensers: the ingredient of each work she
-- is given there, in order (the first is the one she is at or walks to).
local fetches = {}
-- How long she takes at a dispenser (ms).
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

local function dispenser(name, x, ingredient)
    return { name = name, class = "IngredientButton", x = x, y = 600, section = "ward", base = name,
             workPos = { x = x + 64, y = 780 },
             listPossibleIngredients = function(self) return { ingredient } end,
             getIngredientNameForLogic = function(self) return ingredient end,
             -- The middle of its picture.
             getProductCenter = function(self) return { x = self.x + 64, y = self.y + 64 } end,
             -- A click sends the heroine there, unless her tray is full.
             onClick = function(self)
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
                 local tray = level:getTray(hero)
                 if tray then
                     tray:startIngredient(hero, fetchDuration, { x = self.x + 64, y = self.y - 20 }, "point", false,
                                          self)
                 end
                 task.actor:playAnimation({ animation = "work", cycles = -1 })
             end,
             onWorkFinish = function(self, task)
                 task.actor:playDefaultAnimation()
                 finishFetch(self)
             end,
             onWorkCancel = function(self, task) table.remove(fetches, 1) end }
end

-- The patients who came in at the door (the trigger "patient"), by name.
local arrivals = {}

-- The trigger "patient": a patient of the ward comes in at the door and
-- takes a place in the entrance queue by herself (or walks out again when
-- none is free), for what "todo" names (the examination unless it says).
-- "name" names her (one of her own by default) and "look" the patient
-- whose picture she wears ("ann" unless it says); "healthDropTime" (ms),
-- where it is given, is how much longer than the shift's own time she
-- takes to lose a heart while she waits.
local function arrive(level, entry)
    local name = entry.name or ("arrival" .. (#arrivals + 1))
    table.insert(arrivals, name)
    level.gameLayer:addChild({ class = "Patient", name = name, x = 40, y = 960, section = "ward",
                               base = "patient_" .. (entry.look or "ann"), clickable = true,
                               todo = entry.todo or { "exam" }, healthDropTime = entry.healthDropTime })
end
-- A patient trigger with a kind: a patient of one of the ward's types or
-- kinds (below, with them); one without: as arrive.
local arrivePatient = arrive

-- The states of a patient not yet called in.
local waitingStates = { ["unassigned"] = true, ["walking to queue"] = true, ["waiting in queue"] = true }

levelDesc = {
    class = "GameLevel",
    name = "ward",
    -- Its products' icons are in the section "ward_icons".
    resourceSection = "ward",
    -- Its own music.
    music = "ward",
    -- Every tuned number is taken as the tables give it.
    getDifficultyValue = function(self, value) return value end,
    values = { closeDelay = 3000, shoppingMoneyPerStar = 50,
               heroWalkSpeed = 600, traySize = 3, patientWalkSpeedMultiplier = 3 },
    triggers = {
        { trigger = "visitor", delay = 2000, x = 600, y = 960, look = "visitor_1",
          patient = { name = "fay", x = 400, y = 960 } },
        { trigger = "visitor", delay = 2000, x = 1560, y = 960, look = "visitor_2",
          patientsLeave = true },
    },
    -- The room's door, at its left.
    exitList = { { 40, 960 } },
    -- Patients with nothing left to treat walk to the checkout desk by
    -- themselves.
    autoCheckout = true,
    -- The game's automatic hints (arrows at empty dispensers and at what a
    -- patient needs, tips about the tray) guide the player in every shift.
    tutorialActive = false,
    -- The examination that the patients come for, at the table.
    treatments = { exam = { duration = 300 } },
    -- A visitor (the picture its trigger's "look" names) stands where its
    -- trigger says, and may bring a patient who comes for the examination
    -- too. With the second one the patients' time is up: those still
    -- waiting to be called in walk out (the ones gone already, under
    -- examination or at the checkout are left be), so that the room is
    -- empty when the shift closes.
    -- (Any other name a day's trigger gives is named on stderr; the level
    -- handles its own.)
    triggerNames = { "patient", "visitor" },
    fireTrigger = function(self, name, entry)
        if name == "patient" then return arrivePatient(self, entry) end
        if name ~= "visitor" then return self:handleTrigger(name, entry) end
        self.gameLayer:addChild({ class = "Sprite", name = "visitor", x = entry.x, y = entry.y,
                                  image = entry.look .. ":ward" })
        if entry.patient then
            self.gameLayer:addChild({ class = "Patient", name = entry.patient.name, x = entry.patient.x,
                                      y = entry.patient.y, section = "ward", base = "patient_" .. entry.patient.name,
                                      clickable = true, todo = { "exam" } })
        end
        if entry.patientsLeave then
            -- Ed too, when the telephone called him in, and whoever came
            -- in at the door.
            local names = { "ann", "bo", "cy", "ed", "fay" }
            for _, name in ipairs(arrivals) do table.insert(names, name) end
            for _, name in ipairs(names) do
                local patient = self:getCharacter(name)
                if patient and waitingStates[patient.state] then patient.state = "leaving" end
            end
        end
    end,
    animations = { ["welcome-"] = welcome, ["welcome-blue"] = welcome },
    appearanceConfig = { beep = { holdCycleDuration = 400 } },
    -- The checkout desk takes as many patients as its queue has places.
    -- Cy is rolled in before anyone else comes (the queue gives the first
    -- patient the gurney's line, as far ahead as the chairs' first place,
    -- and later), so Ann and Bo find the chairs. Di waits where she is.
    onLevelInitialized = function(self)
        checkout:onLevelInitialized()
        local cy = self:getCharacter("cy")
        cy.state = "walking to queue"
        cy:enterQueue(enter_queue.queue)
        self:getCharacter("di").state = "waiting in queue"
    end,
    onShiftStarted = function(self)
        self:getCharacter("di").dropHealth = true
    end,
    -- The room: green tiles under a cream wall with the telephone on it.
    children = tiledRoom(2048, 1536, 230, 128, { 0.2, 0.7, 0.3 }, { 0.15, 0.55, 0.24 }, { 0.93, 0.9, 0.76 }, {
        writing("WARD_BED", 560, 716), writing("WARD_LAMP", 1264, 716), writing("WARD_MONITOR", 1696, 372),
        writing("WARD_PHONE", 800, 204), writing("WARD_SINK", 664, 366), writing("WARD_CABINET", 976, 1292),
        writing("WARD_DRAWERS", 1176, 1292), writing("WARD_PILLS", 1464, 732), writing("WARD_WATER", 1624, 732),
        writing("WARD_CHECKOUT", 1120, 944), writing("WARD_EXAMINATION", 1400, 1256),
        writing("WARD_WAITING_ROOM", 470, 1270), writing("WARD_XRAY", 1880, 744),
        { class = "SpriteExt", name = "monitor", x = 1600, y = 240, section = "ward", base = "monitor",
          defaultAnimation = "beep", defaultFrameTime = 100, defaultCycles = -1,
          appearances = { { id = "screen", value = "glow", worth = 8192 } } },
    }),
    grid = {
        class = "Grid", gridWidth = 16, gridHeight = 12, cellWidth = 128, cellHeight = 128, visible = false,
        -- One hexadecimal digit a cell, the cells apart; 1 blocks the cell.
        flags = {
            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
            "0 0 0 1 1 1 0 0 0 0 0 0 0 0 0 0",
            "0 0 0 1 1 1 0 0 0 0 0 0 0 0 0 0",
            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
        },
    },
    objects = {
        { class = "Area", name = "ward", x = 1024, y = 768, length1 = 2048, length2 = 2048 },
        -- Each variation is made from its own table alone: each gives the place.
        -- Its price tag in the shop stands at its top right.
        { name = "bed", variations = {
              { class = "Object", x = 400, y = 520, section = "ward", base = "bed", upgradeGroup = "bed",
                tagPosition = { 300, -20 } },
              { class = "Object", x = 400, y = 520, section = "ward", base = "bed", upgradeGroup = "bed",
                upgradeChoice = "blue", tagPosition = { 300, -20 } },
          } },
        { name = "lamp", class = "Object", x = 1200, y = 520, section = "ward", base = "lamp", clickable = true },
        { name = "telephone", class = "Object", x = 760, y = 80, section = "ward", base = "telephone", clickable = true,
          onClick = function(self)
              taskSystem:handleTrigger("animation", { name = "welcome", upgradeGroup = "bed" })
              return true
          end },
        -- The nurse stands on her feet; walking shows her facing.
        { name = "hero", class = "Hero", x = 240, y = 760, section = "ward", base = "nurse",
          defaultAnimation = "idle", defaultCycles = -1 },
        { name = "basin", class = "Object", x = 600, y = 400, section = "ward", base = "basin", clickable = true,
          workPos = { x = 600, y = 460 },
          onClick = function(self)
              taskSystem:addTask({ class = "WorkTask", actor = hero, target = self, duration = 1500 })
              return true
          end,
          onWorkStart = function(self, task)
              task.actor:playAnimation({ animation = "work", cycles = -1 })
          end,
          onWorkFinish = function(self, task)
              task.actor:playDefaultAnimation()
          end },
        -- The cabinet leads its group: its own "onClick" (given as code)
        -- answers a click on the drawer too.
        { name = "cabinet", class = "Object", x = 880, y = 1096, section = "ward", base = "cabinet",
          clickable = true, highlightSound = "hover:sound", obstructs = { { 0, 0 }, { 1, 0 } },
          values = { initialMaxStock = 9 }, stockPos = { x = 96, y = -48 },
          playIdleAnimations = true, idleAnimTimeoutMin = 6000, idleAnimTimeoutMax = 12000,
          idleAnimations = { { a = "blink", f = 150, c = 2 } },
          onClick = "function(self) self:incStock({ 1, true }) return true end" },
        dispenser("pills", 1400, "#pill"),
        dispenser("water", 1560, "#water"),
        { name = "drawer", class = "Object", x = 1080, y = 1096, section = "ward", base = "drawer",
          clickable = true, obstructs = { { 0, 0 }, { 1, 0 } },
          playIdleAnimations = true, idleAnimTimeoutMin = 6000, idleAnimTimeoutMax = 12000,
          idleAnimations = { { a = "rattle", f = 100, c = 3 } } },
        -- The waiting room: the entrance queue, its chairs and the gurney
        -- (waiting off the room until it rolls in), the examination table
        -- and the patients, each standing where its place in the queue is.
        { name = "enter_queue", class = "QueueStation",
          queueDesc = { class = "Queue", positions = { { "chair1", "chair2" }, { "gurney" } } } },
        { name = "chair1", class = "QueueChair", x = 300, y = 1200, section = "ward", base = "chair",
          characterPos = { x = 360, y = 1230 }, accessPos = { x = 360, y = 1230 } },
        { name = "chair2", class = "QueueChair", x = 460, y = 1200, section = "ward", base = "chair",
          characterPos = { x = 520, y = 1230 }, accessPos = { x = 520, y = 1230 } },
        -- Its name goes with it, to the right of where it stands.
        { name = "gurney", class = "QueueGurney", x = -540, y = 1290, section = "ward", base = "gurney",
          characterPos = { x = -420, y = 1330 }, children = { writing("WARD_GURNEY", 280, 20) } },
        { name = "exam", class = "WorkStation", x = 1300, y = 1150, section = "ward", base = "exam",
          treatments = { "exam" }, accessPos = { x = 1400, y = 1300 }, characterPos = { x = 1400, y = 1200 },
          -- The patient lies in the room where the examination is done.
          workPos = { x = 1400, y = 1200 }, characterPosRel = false,
          -- It examines whoever lies down on it by itself, in 300 ms; then
          -- the patient, examined, is unassigned again (and with nothing
          -- left to treat walks to the checkout desk by herself).
          autoStart = true },
        -- The checkout desk, its queue of three places in a line to its
        -- left; the heroine works behind it and checks a patient out every
        -- 400 ms.
        { name = "checkout", class = "CheckoutDesk", x = 1000, y = 820, section = "ward", base = "checkout",
          stationIcon = "checkout", workPos = { x = 1000, y = 700 }, values = { nextCheckoutDuration = 400 },
          queueDesc = { class = "Queue", positions = { { { 860, 900 }, { 740, 900 }, { 620, 900 } } } } },
        { name = "ann", class = "Patient", x = 300, y = 1200, section = "ward", base = "patient_ann", clickable = true,
          todo = { "exam" } },
        { name = "bo", class = "Patient", x = 460, y = 1200, section = "ward", base = "patient_bo", clickable = true,
          todo = { "exam" } },
        { name = "cy", class = "Patient", x = -540, y = 1290, section = "ward", base = "patient_cy", clickable = true,
          todo = { "exam" } },
        { name = "di", class = "Patient", x = 1960, y = 900, section = "ward", base = "patient_di", hearts = 5,
          healthDropTime = 500, dropHealth = false, healthIconActive = true },
    },
    controllers = { { "cabinet", "drawer" } },
    initialStocks = { cabinet = 1 },
    -- A click on the lamp switches it on and earns "lampScore" points
    -- (none where a shift sets it to 0): their floater's heart flies to
    -- the score bar. A click on the lamp already on earns nothing more.
    lampScore = 100,
    onClick = function(self, object)
        if object and object.name == "lamp" then
            object:setAppearance({ "light", "on" })
            if self.lampOn or self.lampScore <= 0 then return true end
            self.lampOn = true
            local at = self.floaterLayer:toNodeLocal(Kesh.getMouseCursorPos())
            self:createFloater({ name = "score", text = "+%s", score = self.lampScore, x = at.x, y = at.y,
                                 coinJump = { tailEffect = "got_heart_trail" } })
            return true
        end
        return false
    end,
}

-- Eve comes for two x-rays. She waits on a bench of her own (at the top
-- right) with a balloon over her head that shows the x-ray's icon and the
-- counter of the steps after the first. With the first visitor she is
-- called in to the x-ray, where she asks for her picture with a quick
-- treatment offer: a double heart on her balloon and a fill that drains in
-- a second and a half, blinking in its last second. She goes with the
-- other patients.
levelDesc.treatments = levelDesc.treatments or {}
levelDesc.treatments.xray = { workIcon = "xray:ward_icons" }
for _, object in ipairs({
    { name = "eve_bench", class = "Station", x = 1880, y = 560 },
    { name = "xray", class = "WorkStation", x = 1800, y = 620, section = "ward", base = "xray_unit",
      treatments = { "xray" }, stationIcon = "xray", accessPos = { x = 1880, y = 700 },
      characterPos = { x = 1880, y = 620 }, values = { quickTreatmentDuration = 1500, entertainDuration = 1000 },
      -- The entertainer cheers its patient up standing at her right.
      entertainPosition = { x = 1990, y = 640 } },
    { name = "eve", class = "Patient", x = 1880, y = 560, section = "ward", base = "patient_eve",
      dropHealth = false, todo = { "xray", "xray" } },
}) do
    table.insert(levelDesc.objects, object)
end
-- She takes her bench as the level opens: before a shift that opens with
-- the shop she would otherwise walk to the waiting room's chairs by herself
-- and keep one of them from the patients all day.
addHook("onLevelInitialized", function(self)
    local eve = self:getCharacter("eve")
    self:getObject("eve_bench"):place(eve)
    eve.state = "unassigned"
end)
addHook("fireTrigger", function(self, name, entry)
    if name ~= "visitor" then return end
    -- Her x-rays taken, she may have gone already.
    local eve = self:getCharacter("eve")
    if not eve then return end
    if entry.patientsLeave then
        -- Her x-rays are not taken: she walks out with the others.
        eve.state = "leaving"
    else
        self:getObject("eve_bench"):leave(eve)
        self:getObject("xray"):place(eve)
    end
end)

-- The entertainer waits at the top left. A click on her selects her; a
-- click then on Ann or Bo in their chairs (or on a chair) sends her to
-- stand beside that chair and entertain its patient for a second, after
-- which the patient gains a heart (it flies into the bar). A patient at
-- the x-ray, or at the bedside of a working day, she cheers up the same way
-- at her right, beside the heroine when she works there. A second after
-- her last work she walks back to her spot. The examination table shows
-- its clock above it while it examines.
for _, object in ipairs(levelDesc.objects) do
    if object.name == "chair1" or object.name == "chair2" then
        object.entertainPosition = object.name == "chair1" and { x = 220, y = 1260 } or { x = 640, y = 1260 }
        object.values = { entertainDuration = 1000 }
    elseif object.name == "exam" then
        object.clockPos = { x = 20, y = -40 }
    end
end
table.insert(levelDesc.objects, {
    name = "entertainer", class = "StationaryCharacter", x = 160, y = 300, section = "ward", base = "entertainer",
    helperType = "entertainer", backToSpotDuration = 1000, values = { walkSpeed = 1200 }, clickable = true,
    -- Her name at her feet, wherever she goes (a little to her right, clear
    -- of the bar at the side of a wide window).
    children = { writing("WARD_ENTERTAINER", 60, 8) },
    onClick = function(self)
        self.selected = true
        return true
    end,
    -- Home, unless she has something to do or stands there already.
    backToWaitPosition = function(self)
        local spot = self.waitPosition
        if not self.hasActorTasks and (self.x ~= spot.x or self.y ~= spot.y) then
            taskSystem:addTask({ class = "WalkToTask", actor = self, target = { spot.x, spot.y } })
        end
    end,
})
addHook("onLevelInitialized", function(self)
    self.entertainer = self:getCharacter("entertainer")
end)

-- The ward as a working room, for episode 2's story shifts from its sixth
-- day on (script/levels/ward_4.lua to ward_10.lua: shift { day = "working" }).
-- Patients of four kinds come in at the door through the day, each in a
-- look of her own, and lose a heart now and then while they wait:
--   checkup  (Ann's look): an examination at the table;
--   fracture (Cy's look): an x-ray, then an examination;
--   fever    (Bo's look): her medicine at the bedside, pills and water
--            together, which her balloon asks for and the dispensers make
--            (pills, then water, clicked one after the other);
--   flu      (Fay's look): her medicine at the bedside, then an examination.
-- The table examines whoever lies on it by itself; at the x-ray and the
-- bedside the heroine does the work: a click on either with a patient
-- there sends her over (at the bedside with the medicine on her tray). The lamp scores nothing on a working day, the
-- game's hints guide the player, and a patient whose hearts run out walks
-- out by herself. The closing visitor ends the day: the patients still
-- waiting to be called in walk out then.
wardPatientKinds = {
    checkup = { look = "ann", todo = { "exam" } },
    fracture = { look = "cy", todo = { "xray", "exam" } },
    fever = { look = "bo", todo = { "medicine" } },
    flu = { look = "fay", todo = { "medicine", "exam" } },
}

-- The trigger of a patient of that kind, delay ms after the one before.
local function wardPatient(delay, kind)
    local known = wardPatientKinds[kind]
    if not known then
        io.stderr:write("script/rooms/ward.lua: " .. tostring(kind) ..
                        " is no patient kind of the ward (checkup, fracture, fever or flu); a checkup comes\n")
        known = wardPatientKinds.checkup
    end
    return { trigger = "patient", delay = delay, look = known.look, todo = { unpack(known.todo) }, kind = kind }
end

-- A working day (a level's shift { day = "working", ... }): its patients'
-- triggers (wardPatient) between the two visitors, the second one coming
-- "closing" ms after the last patient, and the bedside for the medicine.
local function workingDay(shift, patients)
    levelDesc.lampScore = 0
    levelDesc.tutorialActive = false
    levelDesc.noResident = true
    levelDesc.values.heartDropTime = shift.heartDropTime
    -- The first visitor comes as the day begins (and brings nobody): Eve
    -- is called in to the x-ray then, before anyone else needs it.
    levelDesc.triggers = { { trigger = "visitor", delay = 1000, x = 600, y = 960, look = "visitor_1" } }
    for _, patient in ipairs(patients) do table.insert(levelDesc.triggers, patient) end
    table.insert(levelDesc.triggers, { trigger = "visitor", delay = shift.closing, x = 1560, y = 960,
                                       look = "visitor_2", patientsLeave = true })
    levelDesc.treatments.xray = { duration = 1500, treatmentDuration = 500, animation = "work",
                                  workIcon = "xray:ward_icons" }
    levelDesc.treatments.medicine = { products = { "#pill#water" }, duration = 500, animation = "work" }
    table.insert(levelDesc.objects, {
        name = "bedside", class = "WorkStation", x = 760, y = 300, section = "ward", base = "bedside",
        treatments = { "medicine" }, accessPos = { x = 860, y = 460 },
        characterPos = { x = 860, y = 360 }, workPos = { x = 860, y = 460 }, clockPos = { x = 100, y = -40 },
        -- The entertainer cheers its patient up standing at her right.
        entertainPosition = { x = 990, y = 400 }, values = { entertainDuration = 1000 },
    })
end
shiftDays.working = { patient = wardPatient, frame = workingDay }

-- The automatic hints in the ward: each dispenser names what it makes
-- ("ingredientName") and what the heroine's fetches there will bring
-- (nothing while it is empty), and the room finds the dispenser of an
-- ingredient, so that the arrow points at what a waiting patient still
-- needs.
for _, object in ipairs(levelDesc.objects) do
    if object.name == "pills" or object.name == "water" then
        local ingredient = object:getIngredientNameForLogic()
        object.ingredientName = ingredient
        object.getIngredientNameForHints = function(self)
            if self.usesStock and self.displayStock <= 0 then return nil end
            return ingredient
        end
    end
end
levelDesc.getObjectThatCanMakeIngredient = function(self, parts, product)
    return dispenserMaking(self, { "pills", "water" }, parts)
end

-- The patient types of the ward's shifts ("traits"): the trigger "patient"
-- with a "kind" brings a patient of that type, in her type's clothes with
-- its sign on a badge on her chest, for the steps her type comes for:
-- "checkup" the examination table, "xray" the x-ray, "reflex" her knee's
-- reflexes tapped at the reflex stool, "pressure" her blood pressure taken
-- at its stand (the cuff pumped by holding the button), "medicine" pills
-- and water brought to her at a bedside (where a shift has one). Her type
-- is her "traits", which the challenges that count patients by type read.
-- The reflex stool and the blood-pressure stand stand by the top wall:
-- the heroine called there acts the step out with the mouse (tap the dot
-- three times; press the dot and hold it until its ring is full).
texts.WARD_REFLEX = "REFLEXES"
texts.WARD_PRESSURE = "PRESSURE"

wardTypes = {
    checkup = { "exam" },
    xray = { "xray" },
    reflex = { "reflex" },
    pressure = { "pressure" },
    medicine = { "medicine" },
}

levelDesc.treatments.reflex = { gestures = { { shape = "tap", n = 3, anim = "work" } }, duration = 300,
                                treatmentDuration = 500, animation = "work", stepCompleteSound = "work_start:sound" }
levelDesc.treatments.pressure = { gestures = { { shape = "hold", t = 1500, anim = "work" } }, duration = 300,
                                  treatmentDuration = 500, animation = "work", stepCompleteSound = "work_start:sound" }

-- A station of a gesture step by the top wall, its picture's top left at
-- (x, y), its name written under it: the patient stands at its left, the
-- heroine at its right, the gesture's dot over its foot, 250 units down the
-- room, where its ring stays clear of the wall's top that a wide window
-- leaves out.
local function gestureStation(name, x, y, width, height, labelId)
    table.insert(levelDesc.children, writing(labelId, x + width / 2, y + height + 8))
    table.insert(levelDesc.objects, {
        name = name, class = "WorkStation", x = x, y = y, section = "ward", base = name, stationIcon = name,
        treatments = { name }, accessPos = { x = x - 40, y = y + height + 100 },
        characterPos = { x = x - 40, y = y + height }, workPos = { x = x + width + 60, y = y + height },
        gesturePos = { x = x + width / 2, y = 250 }, clockPos = { x = -40, y = -60 },
        values = { quickTreatmentDuration = 3000 },
    })
end
gestureStation("pressure", 1360, 80, 120, 160, "WARD_PRESSURE")
gestureStation("reflex", 1000, 120, 160, 140, "WARD_REFLEX")

-- A shift brings patients of these types as its { delay, kind } pairs.
-- They wait on a bench of three chairs of their own above the waiting
-- room's, and leave the gurney to the patients brought in lying down.
for i, x in ipairs({ 140, 300, 460 }) do
    table.insert(levelDesc.objects, { name = "bench" .. i, class = "QueueChair", x = x, y = 1000, section = "ward",
                                      base = "chair", characterPos = { x = x + 60, y = 1030 },
                                      accessPos = { x = x + 60, y = 1030 } })
end
table.insert(levelDesc.objects, { name = "arrivals_queue", class = "QueueStation",
                                  queueDesc = { class = "Queue", positions = { { "bench1", "bench2", "bench3" } } } })

-- The kinds a trigger named that the ward does not know, each said once.
local unknownWardTypes = {}

arrivePatient = function(self, entry)
    local kind = entry.kind
    if not kind then return arrive(self, entry) end
    -- A working day's patient (wardPatient) brings her look and steps with
    -- her and takes the waiting room's places; her kind is her type.
    if entry.look then
        arrive(self, entry)
    else
        if not wardTypes[kind] then
            if not unknownWardTypes[tostring(kind)] then
                unknownWardTypes[tostring(kind)] = true
                io.stderr:write("script/rooms/ward.lua: a trigger's kind " .. tostring(kind) .. " is no patient type" ..
                                " of the ward (checkup, xray, reflex, pressure or medicine); she comes for a checkup\n")
            end
            kind = "checkup"
        end
        arrive(self, { name = entry.name, look = "type_" .. kind, todo = entry.todo or wardTypes[kind],
                       healthDropTime = entry.healthDropTime })
    end
    local patient = self:getCharacter(arrivals[#arrivals])
    if patient then
        patient.traits = kind
        if not entry.look then patient.enter_queue = "arrivals_queue" end
    end
end

-- The examination table shows its icon in the balloon of a patient who
-- waits for it, as the other stations do.
for _, object in ipairs(levelDesc.objects) do
    if object.name == "exam" then object.stationIcon = "exam" end
end

-- The mouse hidden in the room's every shift.
dofile("script/mice.lua")
table.insert(levelDesc.objects, hiddenMouse(780, 940, "ward"))

