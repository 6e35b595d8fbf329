-- A small room: a floor over the whole scene, a walk grid with the bed's
-- cells blocked, the area the view shows, a bed in the variation the
-- player bought, a lamp that a click switches on, and a heart monitor whose
-- beep holds a while between its cycles, with its glow layered over it.
-- Two visitors come in during the shift (its triggers, two and four seconds
-- into it); the shift closes three seconds after the second. Its stars take
-- 100, 200 and 300 points.
levelDesc = {
    class = "GameLevel",
    name = "ward",
    -- Every tuned number is taken as the tables give it.
    getDifficultyValue = function(self, value) return value end,
    values = { closeDelay = 3000, star1Score = 100, star2Score = 200, star3Score = 300 },
    triggers = {
        { trigger = "visitor", delay = 2000, x = 300, y = 480, color = { r = 0.8, g = 0.4, b = 0 } },
        { trigger = "visitor", delay = 2000, x = 780, y = 480, color = { r = 0.4, g = 0, b = 0.8 } },
    },
    -- A visitor stands where its trigger says.
    fireTrigger = function(self, name, entry)
        if name ~= "visitor" then return end
        self.gameLayer:addChild({ class = "Layer", name = "visitor", x = entry.x, y = entry.y,
                                  width = 90, height = 160, draw = "color", color = entry.color })
    end,
    appearanceConfig = { beep = { holdCycleDuration = 400 } },
    children = {
        { class = "Layer", name = "floor", x = 0, y = 0, width = 2048, height = 1536,
          draw = "color", color = { r = 0.2, g = 0.7, b = 0.3 } },
        { class = "SpriteExt", name = "monitor", x = 800, y = 120, section = "ward", base = "monitor",
          defaultAnimation = "beep", defaultFrameTime = 100, defaultCycles = -1,
          appearances = { { id = "screen", value = "glow", worth = 8192 } } },
    },
    grid = {
        class = "Grid", gridWidth = 16, gridHeight = 12, cellWidth = 64, cellHeight = 64, visible = false,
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
        { class = "Area", name = "ward", x = 512, y = 384, length1 = 1024, length2 = 1024 },
        -- Each variation is made from its own table alone: each gives the place.
        { name = "bed", variations = {
              { class = "Object", x = 200, y = 260, section = "ward", base = "bed", upgradeGroup = "bed" },
              { class = "Object", x = 200, y = 260, section = "ward", base = "bed", upgradeGroup = "bed",
                upgradeChoice = "blue" },
          } },
        { name = "lamp", class = "Object", x = 600, y = 260, section = "ward", base = "lamp", clickable = true },
    },
    -- A click on the lamp switches it on.
    onClick = function(self, object)
        if object and object.name == "lamp" then
            object:setAppearance({ "light", "on" })
            print("lamp on")
            return true
        end
        return false
    end,
}
