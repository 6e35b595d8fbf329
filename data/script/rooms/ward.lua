-- The ward: the room of episode 2 (and of the clinic's visit day and the
-- game's last day), on the level's canvas of 2048 x 1536 units, built from
-- the room kit (script/room_kit.lua) in one table, levelDesc, below. Its
-- things, from the top of the table down:
--
-- The room: green tiles under a cream wall, a walk grid with the bed's
-- cells blocked, the area the view shows, and each thing's name written
-- under it (over it where it stands low, beside it where it stands at the
-- bottom) in dark letters edged in light yellow; what moves (the gurney,
-- the entertainer) carries its name with it.
-- A bed in the variation the player bought (before every shift but the
-- first the shop sells the blue bed for 40), a lamp a click switches on
-- (earning "lampScore" points, none where a shift sets it to 0), and a
-- heart monitor whose beep holds a while between its cycles, under its
-- glow.
-- A telephone on the wall at the top left (clear of the challenge bar in
-- the top right corner): a click calls in a new patient, Ed, at the door
-- on the left, and the heroine walks over to meet him while he comes in: a
-- story of theirs (the trigger "animation" named "welcome" for the bed the
-- player chose, its animation the room's "welcome-" or "welcome-blue"),
-- slow enough that the player may want to skip it, which the skip button
-- offers after its first second. Where they meet she goes through her
-- work's gesture twice. Ed leaves with the others when the second visitor
-- comes.
-- The nurse stands by the bed. A click on the basin above the bed sends
-- her there (round the bed), where she washes her hands for a second and a
-- half.
-- A medicine cabinet and its drawer take the mouse as one: both glow under
-- the cursor (the cabinet sounds), a click on either stocks the cabinet up
-- by one (its counter shows how many it holds, nine at most), each stands
-- on two cells of the grid, and now and then the cabinet's door or the
-- drawer moves by itself.
-- Two dispensers stand by the window, a jar of pills and a jug of water
-- (the kit's fetchDispenser): a click on either sends the heroine there (a
-- click while her tray is full makes it blink), where she takes its
-- ingredient in 300 ms. Each alone is a product, thrown onto her tray; a
-- click on it there takes it off again. Pills and then water, both clicked
-- before she has taken the pills, make the product "#pill#water". The
-- game's automatic hints point at the dispenser of what a waiting patient
-- still needs.
-- The waiting room at the bottom left: the entrance queue ("enter_queue")
-- has two chairs in one line and a gurney in another. Cy is rolled in on
-- the gurney as the level opens; Ann and Bo, who come for the examination
-- like her, take the chairs by themselves. Patients walk three times as
-- fast as they would. A click on a patient selects it; a click on the
-- examination table then sends it there (it walks over and lies down); the
-- table takes one, so a second patient sent there is refused with a red
-- blink. The table examines whoever lies on it by itself, in 300 ms (its
-- clock above it); with nothing left to treat, the patient then walks to
-- the checkout desk by the window by herself ("autoCheckout") and waits in
-- its queue. A click on the desk with nobody selected sends the heroine
-- there, who checks the waiting patients out one by one (their hearts fly
-- to the score, from the second one with a combo bonus); checked out, they
-- walk out through the door at the room's left (its exit).
-- Di waits by the window with five hearts, her hearts bar over her head;
-- from the shift's start she loses one every half second until she drools.
-- Eve comes for two x-rays. She waits on a bench of her own (at the top
-- right) with a balloon over her head that shows the x-ray's icon and the
-- counter of the steps after the first. With the first visitor she is
-- called in to the x-ray, where she asks for her picture with a quick
-- treatment offer: a double heart on her balloon and a fill that drains in
-- a second and a half, blinking in its last second. She goes with the
-- other patients.
-- The entertainer waits at the top left. A click on her selects her; a
-- click then on Ann or Bo in their chairs (or on a chair) sends her to
-- stand beside that chair and entertain its patient for a second, after
-- which the patient gains a heart (it flies into the bar). A patient at
-- the x-ray, or at the bedside of a working day, she cheers up the same way
-- at her right. A second after her last work she walks back to her spot.
-- The reflex stool and the blood-pressure stand stand below the top wall:
-- the heroine called there acts the step out with the mouse (tap the dot
-- three times; press the dot and hold it until its ring is full).
-- Patients who come in at the door (the trigger "patient") wait on a bench
-- of three chairs of their own above the waiting room's.
--
-- The day: a shift's patients are its { delay, kind } pairs
-- (shift { ... }, script/room_kit.lua), the kinds below (patientKinds).
-- The day's list also names its two visitors (visitorEntries): the first,
-- "visitor", comes with Fay, who comes for the examination too and goes to
-- the entrance queue by herself (she sits down when a place is free, and
-- otherwise walks out through the door; a place that frees up while she is
-- on her way out turns her back); with the second, "closing", the
-- patients' time is up: those still waiting to be called in walk out, so
-- that the room is empty when the shift closes three seconds later. A day
-- of the room's own (no shift { ... }) brings them two and four seconds in.
-- A working day (shift { day = "working" }, episode 2's story shifts from
-- its sixth day on) is framed by the room itself (workingDay).
-- Its stars take 100, 200 and 300 points (script/star_scores.lua), and pay
-- 50 each the first time.

dofile("script/room_kit.lua")
dofile("script/mice.lua")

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
texts.WARD_REFLEX = "REFLEXES"
texts.WARD_PRESSURE = "PRESSURE"

-- The ward's writing: dark letters edged in light yellow, a little smaller
-- than the other rooms'. The shifts' scripts write their own things' names
-- alike (roomWriting(id, x, y, wardInk)).
wardInk = { textScale = 24, color0 = { r = 0.35, g = 0.2, b = 0.1 }, color1 = { r = 1, g = 0.95, b = 0.6 } }
local function writing(textId, x, y) return roomWriting(textId, x, y, wardInk) end

-- The ward's shop sells the blue bed.
shopDesc = shopDesc or {}
shopDesc.ward = { { upgradeGroup = "bed", selection = "blue", price = 40 } }

---------------------------------------------------------------------------
-- The patients.

-- The ward's kinds of patient: the steps each comes for; "regular" names
-- the ward's regular whose look she wears where she wears no badge. A
-- patient of a kind with a "badge" wears her kind's clothes with its sign
-- on a badge on her chest ("type_" .. kind) and waits on the bench; on a
-- working day every patient wears her regular's look (her badge where she
-- has none) and waits in the waiting room. Her kind is her "traits", which
-- the challenges that count patients by type read.
--   checkup  the examination at the table;
--   fracture an x-ray, then an examination;
--   fever    her medicine at the bedside, pills and water together, which
--            her balloon asks for and the dispensers make;
--   flu      her medicine at the bedside, then an examination;
--   xray, reflex, pressure, medicine: the one step of that name.
local patientKinds, kindList = kindsOf {
    { "checkup", { todo = { "exam" }, badge = true, regular = "ann" } },
    { "fracture", { todo = { "xray", "exam" }, regular = "cy" } },
    { "fever", { todo = { "medicine" }, regular = "bo" } },
    { "flu", { todo = { "medicine", "exam" }, regular = "fay" } },
    { "xray", { todo = { "xray" }, badge = true } },
    { "reflex", { todo = { "reflex" }, badge = true } },
    { "pressure", { todo = { "pressure" }, badge = true } },
    { "medicine", { todo = { "medicine" }, badge = true } },
}

-- The kind of that name; a kind the ward does not know is named once and
-- comes as a checkup.
local unknownKinds = {}
local function kindOf(kind)
    if patientKinds[kind] then return patientKinds[kind] end
    if not unknownKinds[tostring(kind)] then
        unknownKinds[tostring(kind)] = true
        io.stderr:write("script/rooms/ward.lua: a trigger's kind " .. tostring(kind) .. " is no patient kind of the " ..
                        "ward (" .. kindList .. "); she comes for a checkup\n")
    end
    return patientKinds.checkup
end

-- The patients who came in at the door (the trigger "patient"), by name.
local arrivals = {}

-- The trigger "patient": a patient comes in at the door and takes a place
-- in the entrance queue by herself (or walks out again when none is free).
-- With a "kind", a patient of that kind; without, one for what "todo"
-- names (the examination unless it says) in the look of the patient
-- "look" names ("ann" unless it says). "name" names her (one of her own by
-- default); "healthDropTime" (ms), where it is given, is how much longer
-- than the shift's own time she takes to lose a heart while she waits. A
-- trigger that gives her kind and no look (one of a day that is not a
-- working day) brings her in her badge, to the bench.
local function arrive(level, entry)
    local look, todo, bench = entry.look or "ann", entry.todo or { "exam" }, false
    if entry.kind ~= nil and not entry.look then
        local kind = kindOf(entry.kind)
        look = kind.badge and "type_" .. (patientKinds[entry.kind] and entry.kind or "checkup") or kind.regular
        todo, bench = entry.todo or kind.todo, true
    end
    local name = entry.name or ("arrival" .. (#arrivals + 1))
    table.insert(arrivals, name)
    local patient = level.gameLayer:addChild({ class = "Patient", name = name, x = 40, y = 960, section = "ward",
                                               base = "patient_" .. look, clickable = true, todo = todo,
                                               healthDropTime = entry.healthDropTime })
    if patient and entry.kind ~= nil then
        patient.traits = patientKinds[entry.kind] and entry.kind or "checkup"
        if bench then patient.enter_queue = "arrivals_queue" end
    end
end

-- The visitors of a day's list (shift { patients = { ..., { delay,
-- "visitor" }, ..., { delay, "closing" } } }): each stands where its
-- trigger says, in the picture its "look" names.
local visitorEntries = {
    -- The first, by the waiting room, with Fay.
    visitor = function(delay)
        return { trigger = "visitor", delay = delay, x = 600, y = 960, look = "visitor_1",
                 patient = { name = "fay", x = 400, y = 960 } }
    end,
    -- The second, by the checkout desk: the patients' time is up.
    closing = function(delay)
        return { trigger = "visitor", delay = delay, x = 1560, y = 960, look = "visitor_2", patientsLeave = true }
    end,
}
shiftEntries = visitorEntries

-- The states of a patient not yet called in.
local waitingStates = { ["unassigned"] = true, ["walking to queue"] = true, ["waiting in queue"] = true }

-- The trigger "visitor": the visitor stands in the room and may bring a
-- patient who comes for the examination too. With the second one the
-- patients' time is up: those still waiting to be called in walk out (the
-- ones gone already, under examination or at the checkout are left be),
-- Ed too, when the telephone called him in, and whoever came in at the
-- door. Eve, her x-rays not taken, walks out with them; with the first
-- visitor she is called in to the x-ray.
local function visit(level, entry)
    level.gameLayer:addChild({ class = "Sprite", name = "visitor", x = entry.x, y = entry.y,
                               image = entry.look .. ":ward" })
    if entry.patient then
        level.gameLayer:addChild({ class = "Patient", name = entry.patient.name, x = entry.patient.x,
                                   y = entry.patient.y, section = "ward", base = "patient_" .. entry.patient.name,
                                   clickable = true, todo = { "exam" } })
    end
    if entry.patientsLeave then
        local names = { "ann", "bo", "cy", "ed", "fay" }
        for _, name in ipairs(arrivals) do table.insert(names, name) end
        for _, name in ipairs(names) do
            local patient = level:getCharacter(name)
            if patient and waitingStates[patient.state] then patient.state = "leaving" end
        end
    end
    -- Her x-rays taken, Eve may have gone already.
    local eve = level:getCharacter("eve")
    if not eve then return end
    if entry.patientsLeave then
        eve.state = "leaving"
    else
        level:getObject("eve_bench"):leave(eve)
        level:getObject("xray"):place(eve)
    end
end

---------------------------------------------------------------------------
-- The story "welcome".

-- The heroine and Ed walk at a story's pace (level units a second).
local storyWalkSpeed = 100

-- A scripted walk of the story to (x, y).
local function storyWalk(actor, x, y)
    return { class = "WalkToTask", actor = actor, target = { x, y }, isScripted = true,
             newAnimationWalkSpeed = storyWalkSpeed }
end

-- Ed comes in at the door (the first time), and he and the heroine meet in
-- the middle of the room, where she goes through her work's gesture twice.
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

---------------------------------------------------------------------------
-- The room's things.

-- A chair of the waiting room: the entertainer stands at entertainAt to
-- cheer its patient up.
local function chair(name, x, entertainAt)
    return { name = name, class = "QueueChair", x = x, y = 1200, section = "ward", base = "chair",
             characterPos = { x = x + 60, y = 1230 }, accessPos = { x = x + 60, y = 1230 },
             entertainPosition = entertainAt, values = { entertainDuration = 1000 } }
end

-- A chair of the bench the patients who come in at the door wait on.
local function benchChair(n, x)
    return { name = "bench" .. n, class = "QueueChair", x = x, y = 1000, section = "ward", base = "chair",
             characterPos = { x = x + 60, y = 1030 }, accessPos = { x = x + 60, y = 1030 } }
end

-- The bedside by the bed, where a patient has her medicine (the shifts
-- that have it put it in the room: wardBedside()); the entertainer cheers
-- its patient up standing at her right.
function wardBedside()
    return {
        name = "bedside", class = "WorkStation", x = 760, y = 300, section = "ward", base = "bedside",
        treatments = { "medicine" }, accessPos = { x = 860, y = 460 },
        characterPos = { x = 860, y = 360 }, workPos = { x = 860, y = 460 }, clockPos = { x = 100, y = -40 },
        entertainPosition = { x = 990, y = 400 }, values = { entertainDuration = 1000 },
    }
end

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
    triggers = { visitorEntries.visitor(2000), visitorEntries.closing(2000) },
    -- The room's door, at its left.
    exitList = { { 40, 960 } },
    -- Patients with nothing left to treat walk to the checkout desk by
    -- themselves.
    autoCheckout = true,
    -- The game's automatic hints (arrows at empty dispensers and at what a
    -- patient needs, tips about the tray) guide the player in every shift.
    tutorialActive = false,
    -- The examination at the table; Eve's x-ray (a working day's is the
    -- heroine's work); the gestures at the stands.
    treatments = {
        exam = { duration = 300 },
        xray = { workIcon = "xray:ward_icons" },
        reflex = { gestures = { { shape = "tap", n = 3, anim = "work" } }, duration = 300, treatmentDuration = 500,
                   animation = "work", stepCompleteSound = "work_start:sound" },
        pressure = { gestures = { { shape = "hold", t = 1500, anim = "work" } }, duration = 300,
                     treatmentDuration = 500, animation = "work", stepCompleteSound = "work_start:sound" },
    },
    -- (Any other name a day's trigger gives is named on stderr; the level
    -- handles its own.)
    triggerNames = { "patient", "visitor" },
    fireTrigger = function(self, name, entry)
        if name == "patient" then return arrive(self, entry) end
        if name == "visitor" then return visit(self, entry) end
        return self:handleTrigger(name, entry)
    end,
    animations = { ["welcome-"] = welcome, ["welcome-blue"] = welcome },
    appearanceConfig = { beep = { holdCycleDuration = 400 } },
    -- The checkout desk takes as many patients as its queue has places.
    -- Cy is rolled in before anyone else comes (the queue gives the first
    -- patient the gurney's line, as far ahead as the chairs' first place,
    -- and later), so Ann and Bo find the chairs. Di waits where she is.
    -- Eve takes her bench: before a shift that opens with the shop she
    -- would otherwise walk to the waiting room's chairs by herself and keep
    -- one of them from the patients all day.
    onLevelInitialized = function(self)
        checkout:onLevelInitialized()
        local cy = self:getCharacter("cy")
        cy.state = "walking to queue"
        cy:enterQueue(enter_queue.queue)
        self:getCharacter("di").state = "waiting in queue"
        local eve = self:getCharacter("eve")
        self:getObject("eve_bench"):place(eve)
        eve.state = "unassigned"
        self.entertainer = self:getCharacter("entertainer")
    end,
    onShiftStarted = function(self)
        self:getCharacter("di").dropHealth = true
    end,
    -- The dispenser of the ingredient the hints ask for.
    getObjectThatCanMakeIngredient = function(self, parts, product)
        return dispenserMaking(self, { "pills", "water" }, parts)
    end,
    children = tiledRoom(2048, 1536, 230, 128, { 0.2, 0.7, 0.3 }, { 0.15, 0.55, 0.24 }, { 0.93, 0.9, 0.76 }, {
        -- BED stands below the outline the shop draws round the bed.
        writing("WARD_BED", 560, 736), writing("WARD_LAMP", 1264, 736), writing("WARD_MONITOR", 1696, 372),
        writing("WARD_PHONE", 800, 204), writing("WARD_SINK", 664, 366), writing("WARD_CABINET", 976, 1292),
        writing("WARD_DRAWERS", 1176, 1292), writing("WARD_PILLS", 1464, 732), writing("WARD_WATER", 1624, 732),
        writing("WARD_CHECKOUT", 1120, 944), writing("WARD_EXAMINATION", 1400, 1256),
        writing("WARD_WAITING_ROOM", 470, 1270), writing("WARD_XRAY", 1770, 744),
        { class = "SpriteExt", name = "monitor", x = 1600, y = 240, section = "ward", base = "monitor",
          defaultAnimation = "beep", defaultFrameTime = 100, defaultCycles = -1,
          appearances = { { id = "screen", value = "glow", worth = 8192 } } },
        writing("WARD_PRESSURE", 1420, 428), writing("WARD_REFLEX", 1080, 448),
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
        -- Its price tag in the shop stands by its right end, clear of the
        -- sink above it.
        { name = "bed", variations = {
              { class = "Object", x = 400, y = 520, section = "ward", base = "bed", upgradeGroup = "bed",
                tagPosition = { 330, 60 } },
              { class = "Object", x = 400, y = 520, section = "ward", base = "bed", upgradeGroup = "bed",
                upgradeChoice = "blue", tagPosition = { 330, 60 } },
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
        fetchDispenser("ward", "pills", 1400, 600, "#pill"),
        fetchDispenser("ward", "water", 1560, 600, "#water"),
        { name = "drawer", class = "Object", x = 1080, y = 1096, section = "ward", base = "drawer",
          clickable = true, obstructs = { { 0, 0 }, { 1, 0 } },
          playIdleAnimations = true, idleAnimTimeoutMin = 6000, idleAnimTimeoutMax = 12000,
          idleAnimations = { { a = "rattle", f = 100, c = 3 } } },
        -- The waiting room: the entrance queue, its chairs and the gurney
        -- (waiting off the room until it rolls in), the examination table
        -- and the patients, each standing where its place in the queue is.
        { name = "enter_queue", class = "QueueStation",
          queueDesc = { class = "Queue", positions = { { "chair1", "chair2" }, { "gurney" } } } },
        chair("chair1", 300, { x = 220, y = 1260 }),
        chair("chair2", 460, { x = 640, y = 1260 }),
        -- Its name goes with it, to the right of where it stands. Rolled in,
        -- it stands clear of a side bar and above a wide window's bottom.
        { name = "gurney", class = "QueueGurney", x = -540, y = 1282, section = "ward", base = "gurney",
          rolledInX = 60, characterPos = { x = -470, y = 1322 }, children = { writing("WARD_GURNEY", 280, 28) } },
        { name = "exam", class = "WorkStation", x = 1300, y = 1150, section = "ward", base = "exam",
          treatments = { "exam" }, stationIcon = "exam", accessPos = { x = 1400, y = 1300 },
          characterPos = { x = 1400, y = 1200 }, clockPos = { x = 20, y = -40 },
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
        { name = "cy", class = "Patient", x = -540, y = 1282, section = "ward", base = "patient_cy", clickable = true,
          todo = { "exam" } },
        { name = "di", class = "Patient", x = 1960, y = 900, section = "ward", base = "patient_di", hearts = 5,
          healthDropTime = 500, dropHealth = false, healthIconActive = true },
        -- Eve's bench, the x-ray and Eve.
        { name = "eve_bench", class = "Station", x = 1880, y = 560 },
        { name = "xray", class = "WorkStation", x = 1800, y = 620, section = "ward", base = "xray_unit",
          treatments = { "xray" }, stationIcon = "xray", accessPos = { x = 1880, y = 700 },
          characterPos = { x = 1880, y = 620 }, values = { quickTreatmentDuration = 1500, entertainDuration = 1000 },
          -- The entertainer cheers its patient up standing at her right.
          entertainPosition = { x = 1990, y = 640 } },
        { name = "eve", class = "Patient", x = 1880, y = 560, section = "ward", base = "patient_eve",
          dropHealth = false, todo = { "xray", "xray" } },
        { name = "entertainer", class = "StationaryCharacter", x = 160, y = 300, section = "ward", base = "entertainer",
          helperType = "entertainer", backToSpotDuration = 1000, values = { walkSpeed = 1200 }, clickable = true,
          -- Her name at her feet, wherever she goes (a little to her
          -- right, clear of the bar at the side of a wide window).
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
          end },
        -- The stands below the top wall (low enough that the challenge's
        -- drawer, out over the room as a shift begins, leaves them clear on
        -- a window of any shape), their names written under them.
        gestureStation("ward", "pressure", 1360, 260, 120, 160, 430),
        gestureStation("ward", "reflex", 1000, 300, 160, 140, 430),
        benchChair(1, 140), benchChair(2, 300), benchChair(3, 460),
        { name = "arrivals_queue", class = "QueueStation",
          queueDesc = { class = "Queue", positions = { { "bench1", "bench2", "bench3" } } } },
        hiddenMouse(780, 940, "ward"),
    },
    controllers = { { "cabinet", "drawer" } },
    initialStocks = { cabinet = 1 },
    -- A click on the lamp switches it on and earns "lampScore" points
    -- (none where a shift sets it to 0): their floater's heart flies to
    -- the score bar. A click on the lamp already on earns nothing more; a
    -- click on anything else is left to the level (nil).
    lampScore = 100,
    onClick = function(self, object)
        if not (object and object.name == "lamp") then return nil end
        object:setAppearance({ "light", "on" })
        if self.lampOn or self.lampScore <= 0 then return true end
        self.lampOn = true
        local at = self.floaterLayer:toNodeLocal(Kesh.getMouseCursorPos())
        self:createFloater({ name = "score", text = "+%s", score = self.lampScore, x = at.x, y = at.y,
                             coinJump = { tailEffect = "got_heart_trail" } })
        return true
    end,
}

---------------------------------------------------------------------------
-- A working day (a level's shift { day = "working", ... }): patients of
-- the ward's regulars' looks come in at the door through the day and lose
-- a heart now and then while they wait. The x-ray and the bedside are the
-- heroine's work: a click on either with a patient there sends her over
-- (at the bedside with the medicine on her tray). The lamp scores nothing,
-- the game's hints guide the player, and a patient whose hearts run out
-- walks out by herself. The first visitor comes as the day begins (and
-- brings nobody): Eve is called in to the x-ray then, before anyone else
-- needs it; the second ends the day, "closing" ms after the last patient.

-- The trigger of a working day's patient of that kind, delay ms after the
-- one before.
local function workingPatient(delay, kind)
    local known = kindOf(kind)
    local look = known.regular or "type_" .. (patientKinds[kind] and kind or "checkup")
    return { trigger = "patient", delay = delay, look = look, todo = { unpack(known.todo) }, kind = kind }
end

local function workingDay(shift, patients)
    levelDesc.lampScore = 0
    levelDesc.tutorialActive = false
    levelDesc.noResident = true
    levelDesc.values.heartDropTime = shift.heartDropTime
    local first = visitorEntries.visitor(1000)
    first.patient = nil
    levelDesc.triggers = { first }
    for _, patient in ipairs(patients) do table.insert(levelDesc.triggers, patient) end
    table.insert(levelDesc.triggers, visitorEntries.closing(shift.closing))
    levelDesc.treatments.xray = { duration = 1500, treatmentDuration = 500, animation = "work",
                                  workIcon = "xray:ward_icons" }
    levelDesc.treatments.medicine = { products = { "#pill#water" }, duration = 500, animation = "work" }
    table.insert(levelDesc.objects, wardBedside())
end
shiftDays.working = { patient = workingPatient, frame = workingDay }
