-- The minigames: the container that hosts them and the map's endless game.
--
-- The container ("Minigame") shows a panel with the game's goal at the top,
-- the game in the middle and the time bar at the bottom: a heart marker on
-- the bar for each heart the game can earn, which goes dark once its time
-- is used up. It has no resident to explain a game, so a first play goes
-- without the tutorial. "ResidentMinigame" is the same panel with Ruth,
-- the resident, who explains a game on its first play (its tutorial).

texts.MINIGAME_RANDOMGAME = "CLICK THE %s BALLS"

-- One value of the table, chosen at random with each value's field `key`
-- as its weight (values without a positive weight are never chosen); nil
-- when there is nothing to choose.
function randomFromWeightedTable(list, key)
    if type(list) ~= "table" then return nil end
    local total = 0
    for _, value in pairs(list) do
        local weight = type(value) == "table" and tonumber(value[key]) or 0
        if weight > 0 then total = total + weight end
    end
    if total <= 0 then return nil end
    local pick = math.random() * total
    local last
    for _, value in pairs(list) do
        local weight = type(value) == "table" and tonumber(value[key]) or 0
        if weight > 0 then
            last = value
            pick = pick - weight
            if pick < 0 then return value end
        end
    end
    return last
end

local ink = { r = 0.1, g = 0.12, b = 0.18 }
local paper = { r = 0.95, g = 0.92, b = 0.8 }

-- The container's panel (its fill drawn under the bar's frame, the heart
-- markers on the frame, and what a game may show behind itself: the cream
-- game the patient's skin), with more components after these.
local function panel(more)
    local components = {
        { class = "Sprite", name = "back", x = 40, y = 64 },
        -- A goal of 28 letters stays clear of the panel's edges.
        { class = "Label", name = "goal", font = "pixel:ui", textScale = 24, x = 320, y = 24, anchor = "top",
          color0 = ink, alpha1 = 0 },
        { class = "Sprite", name = "timebar_fill", image = "timebar_fill:minigames", x = 70, y = 420 },
        { class = "Sprite", name = "timebar", image = "timebar:minigames", x = 70, y = 420 },
    }
    for _, component in ipairs(more or {}) do components[#components + 1] = component end
    return { draw = "color", size = { 640, 480 }, color = paper, autoCenter = true, components = components }
end

Minigame = {
    -- What every game gets; the minigame's variation adds to it.
    gameDefaults = {},
    containerDefaults = panel(),
}
Minigame.containerDefaults.noResident = true

-- The resident's messages: a white card with the text and, for a question
-- or a note to confirm, its buttons ("yes" and "no", or "ok"). The
-- container shows the card over everything in it; a button's click goes to
-- the message's "onClick".
local white = { r = 1, g = 1, b = 1 }
local function messageButton(name, x, textId, message)
    return { class = "Button", name = name, x = x, y = 96, anchor = "top", downScale = 0.9, onClick = message.onClick,
             label = { font = "pixel:ui", textId = textId, textScale = 28, color0 = { r = 0.75, g = 0.2, b = 0.2 } } }
end

local resident = defineClass("Resident", "Object")

function resident:showMessage(message, buttons)
    local children = {
        { class = "Label", name = "text", font = "pixel:ui", textId = message.textId, textScale = 18, x = 220, y = 12,
          anchor = "top", align = "center", wrapStyle = "word", maxWidth = 420, color0 = ink, alpha1 = 0 },
    }
    for i, button in ipairs(buttons) do
        children[#children + 1] = messageButton(button[1], 220 + (i - (#buttons + 1) / 2) * 140, button[2], message)
    end
    self.messages = self.messages or {}
    self:removeMessageDialog(message.dialogId)
    local card = self:addChild({ class = "Sprite", name = message.dialogId, x = 160, y = 66, size = { 440, 136 },
                                 draw = "color", color = white, children = children })
    self.messages[message.dialogId] = card
    return card
end

function resident:showOkMessage(message) return self:showMessage(message, { { "ok", "BUTTON_OK" } }) end
function resident:showYesNoMessage(message)
    return self:showMessage(message, { { "yes", "BUTTON_YES" }, { "no", "BUTTON_NO" } })
end
function resident:showMessageDialog(message) return self:showMessage(message, {}) end

function resident:removeMessageDialog(id)
    local card = self.messages and self.messages[id]
    if card then
        card:removeFromParent()
        self.messages[id] = nil
    end
end

-- The container with Ruth (images "tutorial_ruth:minigames": smiling, and
-- talking), hidden until she speaks, and the tutorial's panel, which dims
-- the game while she explains it.
local dim = { r = 0.1, g = 0.12, b = 0.18 }
defineClass("ResidentMinigame", "Minigame")
ResidentMinigame = {
    gameDefaults = {},
    containerDefaults = panel({
        { class = "Sprite", name = "tutorial", visible = false, children = {
            { class = "Sprite", name = "tutorial_bg", x = 0, y = 60, size = { 640, 340 }, draw = "color", color = dim,
              alpha = 0.6 },
        } },
        { class = "Resident", name = "resident", x = 40, y = 70 },
    }),
}

-- The endless game of the map: three balls; each one clicked goes away and
-- scores, and the third wins. Fifteen seconds for the first heart, ten for
-- the second, five for the third. On the first play Ruth explains it: the
-- clock stands and the balls take no clicks (tutorial state 2) until her
-- OK; then the profile remembers that the game has been explained.
texts.MINIGAME_RANDOMGAME_TUTORIAL = "HI, I AM RUTH! CLICK ALL THREE BALLS BEFORE THE TIME RUNS OUT."

local function ball(n)
    return { class = "Sprite", name = "ball" .. n, image = "ball:minigames", x = 120 + (n - 1) * 200, y = 170,
             anchor = "center" }
end
local kBallRadius = 48

-- A game the resident explains on its first play: its variation of that
-- name, drawn by chance, and "explained", the first play's, never drawn by
-- chance; each a new table of make's.
local function explainedOnFirstPlay(name, make)
    local function variation(more)
        local game = make()
        for key, value in pairs(more) do game[key] = value end
        return game
    end
    return {
        containerClass = "ResidentMinigame",
        variations = { [name] = variation({ chance = 1 }), explained = variation({ chance = 0, tutorial = true }) },
    }
end

RandomGame = explainedOnFirstPlay("balls", function()
    return { className = "RandomGame", size = { 640, 340 }, y = 60, hearts = { 15000, 10000, 5000 },
             closeDelayWon = 1000, closeDelayLost = 1500, inputBlockingTutorialStates = { 2 },
             children = { ball(1), ball(2), ball(3) } }
end)

local randomGame = defineClass("RandomGame", "Sprite")

function randomGame:onShow()
    self.minigame.goal = 3
end

-- A game's tutorial on its first play: the panel dims the game and Ruth's
-- note with its OK explains it; the clock stands and the game takes no
-- input (tutorial state 2) until the OK, after which the profile remembers
-- that the game has been explained.
local function startTutorial(game, textId)
    local minigame = game.minigame
    if not minigame.tutorialActive then return end
    minigame.tutorialState = 2
    local tutorial = minigame:getChild("tutorial")
    if tutorial then tutorial.visible = true end
    minigame:showResidentMessage(textId, 2, "ok", { 40, 70 })
end

local function endTutorial(game)
    local minigame = game.minigame
    minigame:hideResidentDialog()
    local tutorial = minigame:getChild("tutorial")
    if tutorial then tutorial.visible = false end
    minigame:onTutorialFinished()
end

function randomGame:onStart() startTutorial(self, "MINIGAME_RANDOMGAME_TUTORIAL") end
function randomGame:onResidentClick(name, messageId) endTutorial(self) end

-- A press on a ball still there takes it.
function randomGame:onTouchBegin(x, y)
    for n = 1, 3 do
        local target = self:getChild("ball" .. n)
        if target and target.visible and (x - target.x) ^ 2 + (y - target.y) ^ 2 <= kBallRadius ^ 2 then
            target.visible = false
            self.minigame:incMinigameScore(1)
            return
        end
    end
end

-- The pulse check of the clinic's weak patient: her heart monitor in the
-- middle of the panel; a click on it takes her pulse and wins the game,
-- with three hearts within ten seconds.
texts.MINIGAME_PULSECHECK = "CLICK THE MONITOR"

PulseCheck = {
    variations = {
        monitor = { chance = 1, className = "PulseCheck", hearts = { 30000, 20000, 10000 } },
    },
}

local pulseCheck = defineClass("PulseCheck", "Button")

function pulseCheck:onShow()
    self.image = "monitor:clinic"
    self.x = 320 - self.width / 2
    self.y = 230 - self.height / 2
end

function pulseCheck:onClick()
    local game = self.minigame
    if game and not game.finished then game:gameWon() end
end

-- The cream game of the clinic's rash: the patient's skin (light, or dark
-- for a darker patient) with two red patches of the rash. Pressing and
-- dragging spreads cream over it; a patch fully under the cream is done
-- and gets a tick, and the second one wins, with three hearts within
-- twelve seconds.
-- On its first play Ruth explains it (its tutorial).
texts.MINIGAME_OINTMENT = "CREAM THE %s RED PATCHES"
texts.MINIGAME_OINTMENT_TUTORIAL = "PRESS AND DRAG OVER THE RED PATCHES TO SPREAD THE CREAM. COVER THEM BOTH!"

Ointment = explainedOnFirstPlay("rash", function()
    return { className = "Ointment", x = 40, y = 64, size = { 560, 336 },
             hearts = { 30000, 20000, 12000 }, closeDelayWon = 1000, closeDelayLost = 1500,
             inputBlockingTutorialStates = { 2 },
             skin = { light = "skin_light:minigames", dark = "skin_dark:minigames" },
             shapes = { { image = "rash1", x = 90, y = 110 }, { image = "rash2", x = 330, y = 140 } } }
end)

local ointment = defineClass("Ointment", "ApplyCream")

function ointment:onStart() startTutorial(self, "MINIGAME_OINTMENT_TUTORIAL") end
function ointment:onResidentClick(name, messageId) endTutorial(self) end

function ointment:onShow()
    getClass("ApplyCream").onShow(self)
    self.minigame.goal = 2
end

-- Each stamp of cream; the patches count themselves.
function ointment:onCreamage()
end

-- Episode 6's minigames in the emergency department: a picture with things
-- on it to click (its "targets", each at its point of the game, the image
-- shown before and, if any, after its click), with three hearts for a
-- quick play. A target clicked is done: it goes, or shows its picture
-- "done"; with "inOrder" the targets are to be clicked in their order
-- (their numbers on them, unless "numbered" is false), and a click on a
-- later one, or on a "decoy", is a mistake that costs two seconds of the
-- time bar. The last target wins.
local kTapRadius = 34
local kTapMistakeMs = 2000

-- A game that cannot be played as its table gives it, said on stderr with
-- the file and line of its table: such a game is won as it opens, so that
-- its patient's day goes on.
-- (Each is said once, however often the script runs.)
local mistakesSaid = package.loaded["minigame mistakes"] or {}
package.loaded["minigame mistakes"] = mistakesSaid
local function gameMistake(className, text, depth, outcome)
    local at = debug.getinfo(depth, "Sl")
    local where = at and at.currentline and at.currentline > 0 and (at.short_src .. ":" .. at.currentline)
                  or "script/minigames.lua"
    local line = where .. ": the minigame \"" .. className .. "\" " .. text .. "; " ..
                 (outcome or "it is won as it opens") .. "\n"
    if mistakesSaid[line] then return end
    mistakesSaid[line] = true
    io.stderr:write(line)
end

-- The panel every such game is played on, its targets' points inside it.
local kPanelWidth, kPanelHeight = 560, 336

-- The game's targets that are points of its panel (two numbers inside
-- it); each other one is said, with the line of the game's table (depth
-- as for gameMistake), and left out: it could never be clicked.
local function targetsOnPanel(className, targets, depth)
    if type(targets) ~= "table" then
        if targets ~= nil then
            gameMistake(className, "has the targets " .. tostring(targets) .. ", not a table of points", depth + 1,
                        "it has none")
        end
        return {}
    end
    local kept = {}
    for n, at in ipairs(targets) do
        local x, y = type(at) == "table" and at[1], type(at) == "table" and at[2]
        local text
        if type(x) ~= "number" or type(y) ~= "number" or x ~= x or y ~= y then
            local function shown(value)
                return type(value) == "string" and string.format("%q", value) or value ~= value and "nan"
                       or tostring(value)
            end
            text = type(at) == "table" and "{ " .. shown(at[1]) .. ", " .. shown(at[2]) .. " }" or shown(at)
            text = "has the target " .. n .. " " .. text .. ", not a point of two numbers"
        elseif x < 0 or y < 0 or x > kPanelWidth or y > kPanelHeight then
            text = "has the target " .. n .. " at " .. x .. ", " .. y .. ", outside its panel of " .. kPanelWidth ..
                   " x " .. kPanelHeight
        end
        if text then
            gameMistake(className, text, depth + 1, "it is left out")
        else
            kept[#kept + 1] = at
        end
    end
    return kept
end

-- The minigame's table: its one variation, a game of the class (made here
-- on the base given) over the picture and its children, with the fields
-- every such game has and more of its own.
local function departmentGame(className, base, game, children, more)
    defineClass(className, base)
    if #game.targets == 0 then gameMistake(className, "has no targets", 4) end
    local variation = { chance = 1, className = className, x = 40, y = 64, size = { kPanelWidth, kPanelHeight },
                        hearts = game.hearts, closeDelayWon = 1000, closeDelayLost = 1500, targetCount = #game.targets,
                        done = game.done and game.done .. ":minigames", children = children }
    for key, value in pairs(more) do variation[key] = value end
    return { variations = { [game.variation] = variation } }
end

local function tapGame(className, game)
    game.targets = targetsOnPanel(className, game.targets, 3)
    local children = { { class = "Sprite", name = "picture", image = game.picture .. ":minigames" } }
    local function place(name, image, at)
        children[#children + 1] = { class = "Sprite", name = name, image = image .. ":minigames", x = at[1],
                                    y = at[2], anchor = "center" }
    end
    for n, at in ipairs(game.targets) do
        place("target" .. n, game.target, at)
        if game.inOrder and game.numbered ~= false then
            children[#children + 1] = { class = "Label", name = "number" .. n, font = "pixel:ui", text = tostring(n),
                                        textScale = 28, x = at[1], y = at[2], anchor = "center", color0 = ink,
                                        alpha1 = 0 }
        end
    end
    for n, at in ipairs(game.decoys or {}) do place("decoy" .. n, game.decoy, at) end
    return departmentGame(className, "TapGame", game, children,
                          { decoyCount = #(game.decoys or {}), inOrder = game.inOrder })
end

local tap = defineClass("TapGame", "Sprite")

function tap:onShow()
    self.nextTarget = 1
    self.minigame.goal = self.targetCount
end

-- Nothing to click (said as the game was made): won as it opens.
function tap:onStart()
    if self.targetCount == 0 then self.minigame:gameWon() end
end

local function under(node, x, y)
    return node and node.visible and (x - node.x) ^ 2 + (y - node.y) ^ 2 <= kTapRadius ^ 2
end

function tap:mistake()
    self.minigame:doWrongEffect()
    self.minigame:addPenalty(kTapMistakeMs)
end

function tap:onTouchBegin(x, y)
    local minigame = self.minigame
    if minigame.finished then return end
    for n = 1, self.targetCount do
        local target = self:getChild("target" .. n)
        if under(target, x, y) and not target.clicked then
            if self.inOrder and n ~= self.nextTarget then return self:mistake() end
            target.clicked = true
            if self.done then target.image = self.done else target.visible = false end
            self.nextTarget = n + 1
            minigame:incMinigameScore(1)
            return
        end
    end
    for n = 1, self.decoyCount do
        if under(self:getChild("decoy" .. n), x, y) then return self:mistake() end
    end
end

-- The splinters in a cut hand, each pulled out with a click.
texts.MINIGAME_SPLINTERS = "PULL OUT THE %s SPLINTERS"
Splinters = tapGame("Splinters", {
    variation = "hand", picture = "splinter_hand", target = "splinter", hearts = { 15000, 10000, 6000 },
    targets = { { 200, 110 }, { 330, 60 }, { 300, 240 } } })

-- The x-ray of a broken arm: each crack in its bones found with a click,
-- which rings it green.
texts.MINIGAME_BONEXRAY = "FIND THE %s CRACKS"
BoneXray = tapGame("BoneXray", {
    variation = "xray", picture = "arm_xray", target = "crack", done = "crack_found", hearts = { 15000, 10000, 6000 },
    targets = { { 180, 130 }, { 380, 220 } } })

-- The blisters on a burnt arm, each cooled with a click, which puts an ice
-- cube on it.
texts.MINIGAME_BLISTERS = "COOL THE %s BLISTERS"
Blisters = tapGame("Blisters", {
    variation = "arm", picture = "burnt_arm", target = "blister", done = "blister_cooled",
    hearts = { 15000, 10000, 6000 }, targets = { { 170, 150 }, { 280, 195 }, { 390, 145 } } })

-- The stethoscope on a crash patient's chest: the numbered spots listened
-- at in their order, each turning green.
texts.MINIGAME_STETHOSCOPE = "LISTEN AT 1 TO %s IN ORDER"
Stethoscope = tapGame("Stethoscope", {
    variation = "chest", picture = "chest", target = "spot", done = "spot_done", inOrder = true,
    hearts = { 15000, 10000, 6000 }, targets = { { 235, 110 }, { 325, 110 }, { 235, 230 }, { 325, 230 } } })

-- A tray of pills: only the red ones picked up, the blue ones left (a
-- hurt wrist's, on episode 6's day 9).
texts.MINIGAME_PILLS = "PICK THE %s RED PILLS"
Pills = tapGame("Pills", {
    variation = "tray", picture = "pill_tray", target = "pill_red", decoy = "pill_blue",
    hearts = { 15000, 10000, 6000 }, targets = { { 120, 100 }, { 400, 120 }, { 260, 240 } },
    decoys = { { 260, 100 }, { 120, 230 }, { 400, 240 }, { 200, 170 } } })

-- Episode 6's story day 8: six injury games at the department's stations.
-- A long cut sewn up from one end to the other: its stitch points clicked
-- in their order, each getting its stitch.
texts.MINIGAME_STITCHES = "STITCH THE CUT FROM 1 TO %s"
Stitches = tapGame("Stitches", {
    variation = "cut", picture = "cut_arm", target = "stitch_point", done = "stitch_sewn", inOrder = true,
    hearts = { 16000, 11000, 7000 },
    targets = { { 130, 170 }, { 205, 170 }, { 280, 170 }, { 355, 170 }, { 430, 170 } } })

-- The glass shards in a bare foot's sole, each picked out with a click;
-- the pebbles of grit beside them are left (a click on one is a mistake).
texts.MINIGAME_GLASSSHARDS = "PICK OUT %s GLASS SHARDS"
GlassShards = tapGame("GlassShards", {
    variation = "foot", picture = "foot_sole", target = "glass_shard", decoy = "pebble",
    hearts = { 15000, 10000, 6000 }, targets = { { 150, 150 }, { 300, 215 }, { 410, 120 } },
    decoys = { { 235, 115 }, { 385, 215 }, { 120, 225 } } })

-- The bruises of a sprained ankle, iced by rubbing: pressing and dragging
-- rubs ice over the ankle, which leaves frost where it has been (the cream
-- game's make); a bruise fully under the frost is done and gets a tick,
-- and the third one wins.
texts.MINIGAME_BRUISES = "RUB ICE ON %s BRUISES"
Bruises = {
    variations = {
        ankle = { chance = 1, className = "Bruises", x = 40, y = 64, size = { 560, 336 },
                  hearts = { 15000, 10000, 6000 }, closeDelayWon = 1000, closeDelayLost = 1500, creamImage = "ice",
                  skin = { light = "sprained_ankle:minigames", dark = "sprained_ankle:minigames" },
                  shapes = { { image = "bruise", x = 110, y = 135 }, { image = "bruise", x = 250, y = 125 },
                             { image = "bruise", x = 390, y = 155 } } },
    },
}

local bruises = defineClass("Bruises", "ApplyCream")

function bruises:onShow()
    getClass("ApplyCream").onShow(self)
    self.minigame.goal = 3
end

-- Each stamp of ice; the bruises count themselves.
function bruises:onCreamage()
end

-- The scratches on a broken arm, each covered with a click, which sticks
-- a plaster over it.
texts.MINIGAME_SCRATCHES = "PLASTER THE %s SCRATCHES"
Scratches = tapGame("Scratches", {
    variation = "arm", picture = "scratched_arm", target = "scratch", done = "scratch_plastered",
    hearts = { 15000, 10000, 6000 }, targets = { { 110, 170 }, { 220, 150 }, { 330, 190 }, { 450, 160 } } })

-- The eye chart beside the patient's eye: only its letters E are found,
-- each ringed green; a click on a letter F is a mistake.
texts.MINIGAME_EYECHECK = "FIND THE %s LETTERS E"
EyeCheck = tapGame("EyeCheck", {
    variation = "chart", picture = "eye_chart", target = "letter_e", done = "letter_e_found", decoy = "letter_f",
    hearts = { 15000, 10000, 6000 }, targets = { { 380, 75 }, { 280, 170 }, { 470, 265 } },
    decoys = { { 280, 75 }, { 470, 75 }, { 380, 170 }, { 470, 170 }, { 280, 265 }, { 380, 265 } } })

-- A sore forearm bandaged from the wrist to the elbow: the bands where the
-- bandage goes round clicked in their order, each then wound.
texts.MINIGAME_BANDAGE = "BANDAGE 1 TO %s IN ORDER"
Bandage = tapGame("Bandage", {
    variation = "forearm", picture = "sore_arm", target = "bandage_band", done = "bandage_wound", inOrder = true,
    hearts = { 15000, 10000, 6000 }, targets = { { 400, 170 }, { 330, 170 }, { 260, 170 }, { 190, 170 } } })
-- Episode 6's story day 9: its patients' minigames. Besides the click games,
-- drag games: a tool lies on the picture at its "home"; pressed, it follows
-- the pointer, and let go with its middle on a target it does that target
-- (the first one there, which shows its picture "done"), then goes back
-- home. A target done is a point; the last one wins, and the tool goes.
local kDragRadius = 44

local function dragGame(className, game)
    game.targets = targetsOnPanel(className, game.targets, 3)
    local children = { { class = "Sprite", name = "picture", image = game.picture .. ":minigames" } }
    for n, at in ipairs(game.targets) do
        children[#children + 1] = { class = "Sprite", name = "target" .. n, image = game.target .. ":minigames",
                                    x = at[1], y = at[2], anchor = "center" }
    end
    local hasTool = type(game.tool) == "string" and type(game.home) == "table"
    if hasTool then
        children[#children + 1] = { class = "Sprite", name = "tool", image = game.tool .. ":minigames",
                                    x = game.home[1], y = game.home[2], anchor = "center" }
    end
    local made = departmentGame(className, "DragGame", game, children, { home = game.home, hasTool = hasTool })
    if not hasTool then gameMistake(className, "has no tool (a \"tool\" picture and its \"home\")", 3) end
    return made
end

local drag = defineClass("DragGame", "Sprite")

function drag:onShow()
    self.minigame.goal = self.targetCount
end

-- Nothing to drag, or nowhere to drag it (said as the game was made): won
-- as it opens.
function drag:onStart()
    if self.targetCount == 0 or not self.hasTool then self.minigame:gameWon() end
end

local function near(node, x, y)
    return node and node.visible and (x - node.x) ^ 2 + (y - node.y) ^ 2 <= kDragRadius ^ 2
end

function drag:onTouchBegin(x, y)
    local tool = self:getChild("tool")
    self.dragging = not self.minigame.finished and near(tool, x, y)
    if self.dragging then tool.x, tool.y = x, y end
end

function drag:onTouchMove(x, y)
    if not self.dragging then return end
    local tool = self:getChild("tool")
    tool.x, tool.y = x, y
end

function drag:onTouchEnd(x, y)
    if not self.dragging then return end
    self.dragging = false
    local tool = self:getChild("tool")
    local hit, left = self.minigame.finished, 0
    for n = 1, self.targetCount do
        local target = self:getChild("target" .. n)
        if not target.clicked and not hit and near(target, tool.x, tool.y) then
            hit = true
            target.clicked = true
            target.image = self.done
            self.minigame:incMinigameScore(1)
        elseif not target.clicked then
            left = left + 1
        end
    end
    tool.x, tool.y = self.home[1], self.home[2]
    tool.visible = left > 0
end

-- Before a cut is stitched: the syringe dragged to each blue mark round it
-- numbs it (a green tick).
texts.MINIGAME_INJECTION = "DRAG THE SYRINGE TO %s MARKS"
Injection = dragGame("Injection", {
    variation = "arm", picture = "injection_arm", target = "injection_mark", done = "injection_numbed",
    tool = "syringe", home = { 460, 290 }, hearts = { 18000, 12000, 8000 },
    targets = { { 180, 120 }, { 290, 225 }, { 400, 110 } } })

-- A burn's temperature before her dressing: the thermometer dragged to
-- her open mouth, where it then shows a fever.
texts.MINIGAME_THERMOMETER = "DRAG THERMOMETER TO MOUTH"
Thermometer = dragGame("Thermometer", {
    variation = "face", picture = "thermometer_face", target = "mouth_ring", done = "mouth_thermometer",
    tool = "thermometer", home = { 440, 300 }, hearts = { 12000, 8000, 5000 }, targets = { { 280, 255 } } })

-- A broken arm's reflexes before her cast: the spots on her knees and
-- shins tapped with the hammer in their order, each turning green.
texts.MINIGAME_REFLEXES = "TAP 1 TO %s WITH THE HAMMER"
Reflexes = tapGame("Reflexes", {
    variation = "legs", picture = "reflex_legs", target = "reflex_spot", done = "reflex_tapped", inOrder = true,
    hearts = { 15000, 10000, 6000 }, targets = { { 190, 165 }, { 370, 165 }, { 190, 250 }, { 370, 250 } } })

-- A sprained ankle's ear looked into (she fell, dizzy): the red sore spots
-- found, each ringed green; the yellow wax is no sore spot.
texts.MINIGAME_EARCHECK = "FIND THE %s RED SORE SPOTS"
EarCheck = tapGame("EarCheck", {
    variation = "ear", picture = "ear_view", target = "ear_sore", done = "ear_sore_found", decoy = "ear_wax",
    hearts = { 15000, 10000, 6000 }, targets = { { 150, 130 }, { 400, 220 }, { 330, 90 } },
    decoys = { { 210, 230 }, { 430, 130 }, { 110, 200 } } })

-- A crash patient's heart before her stitches: the beats on the monitor's
-- line clicked from left to right, each turning red.
texts.MINIGAME_HEARTBEAT = "CLICK %s BEATS LEFT TO RIGHT"
Heartbeat = tapGame("Heartbeat", {
    variation = "monitor", picture = "beat_monitor", target = "beat", done = "beat_clicked", inOrder = true,
    numbered = false, hearts = { 15000, 10000, 6000 },
    targets = { { 110, 160 }, { 230, 160 }, { 350, 160 }, { 470, 160 } } })
