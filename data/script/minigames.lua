-- The minigames: the container that hosts them and the map's endless game.
--
-- The container ("Minigame") shows a panel with the game's goal at the top,
-- the game in the middle and the time bar at the bottom: a heart marker on
-- the bar for each heart the game can earn, which goes dark once its time
-- is used up. The data's container has no resident to explain a game, so
-- a first play goes without the tutorial.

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

Minigame = {
    -- What every game gets; the minigame's variation adds to it.
    gameDefaults = {},
    -- The container's panel (its fill drawn under the bar's frame, the
    -- heart markers on the frame).
    containerDefaults = {
        draw = "color", size = { 640, 480 }, color = paper, autoCenter = true, noResident = true,
        components = {
            -- What a game may show behind itself (the cream game the
            -- patient's skin).
            { class = "Sprite", name = "back", x = 40, y = 64 },
            { class = "Label", name = "goal", font = "pixel:ui", textScale = 28, x = 320, y = 24, anchor = "top",
              color0 = ink },
            { class = "Sprite", name = "timebar_fill", image = "timebar_fill:minigames", x = 70, y = 420 },
            { class = "Sprite", name = "timebar", image = "timebar:minigames", x = 70, y = 420 },
        },
    },
}

-- The endless game of the map: three balls; each one clicked goes away and
-- scores, and the third wins. Fifteen seconds for the first heart, ten for
-- the second, five for the third.
local function ball(n)
    return { class = "Button", name = "ball" .. n, image = "ball:minigames", x = 120 + (n - 1) * 200, y = 170,
             anchor = "center", downScale = 0.9 }
end

RandomGame = {
    variations = {
        balls = { chance = 1, className = "RandomGame", size = { 640, 340 }, y = 60,
                  hearts = { 15000, 10000, 5000 }, closeDelayWon = 1000, closeDelayLost = 1500,
                  children = { ball(1), ball(2), ball(3) } },
    },
}

local randomGame = defineClass("RandomGame", "Sprite")

function randomGame:onShow()
    self.minigame.goal = 3
end

function randomGame:handleCommand(command, sender)
    if string.sub(command, 1, 4) ~= "ball" or not sender or not sender.visible then return end
    sender.visible = false
    self.minigame:incMinigameScore(1)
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
texts.MINIGAME_OINTMENT = "CREAM THE %s RED PATCHES"

Ointment = {
    variations = {
        rash = { chance = 1, className = "Ointment", x = 40, y = 64, size = { 560, 336 },
                 hearts = { 30000, 20000, 12000 }, closeDelayWon = 1000, closeDelayLost = 1500,
                 skin = { light = "skin_light:minigames", dark = "skin_dark:minigames" },
                 shapes = { { image = "rash1", x = 90, y = 110 }, { image = "rash2", x = 330, y = 140 } } },
    },
}

local ointment = defineClass("Ointment", "ApplyCream")

function ointment:onShow()
    getClass("ApplyCream").onShow(self)
    self.minigame.goal = 2
end

-- Each stamp of cream; the patches count themselves.
function ointment:onCreamage()
end
