-- A small room: a floor over the whole scene, a walk grid with the bed's
-- cells blocked, the area the view shows, a bed in the variation the
-- player bought, a lamp that a click switches on, and a heart monitor whose
-- beep holds a while between its cycles, with its glow layered over it.
-- Two visitors come in during the shift (its triggers, two and four seconds
-- into it); the shift closes three seconds after the second. Its stars take
-- 100, 200 and 300 points, and pay 50 each the first time. The room stands
-- on the level's canvas of 2048 x 1536 units.
-- The stars' scores of the ward's first shift, as the interface shows them.
starScores = starScores or {}
starScores[1] = starScores[1] or {}
starScores[1][1] = { target = 100, expert = 200, mega = 300 }

levelDesc = {
    class = "GameLevel",
    name = "ward",
    -- Every tuned number is taken as the tables give it.
    getDifficultyValue = function(self, value) return value end,
    values = { closeDelay = 3000, star1Score = 100, star2Score = 200, star3Score = 300, shoppingMoneyPerStar = 50 },
    triggers = {
        { trigger = "visitor", delay = 2000, x = 600, y = 960, color = { r = 0.8, g = 0.4, b = 0 } },
        { trigger = "visitor", delay = 2000, x = 1560, y = 960, color = { r = 0.4, g = 0, b = 0.8 } },
    },
    -- A visitor stands where its trigger says.
    fireTrigger = function(self, name, entry)
        if name ~= "visitor" then return end
        self.gameLayer:addChild({ class = "Layer", name = "visitor", x = entry.x, y = entry.y,
                                  width = 180, height = 320, draw = "color", color = entry.color })
    end,
    appearanceConfig = { beep = { holdCycleDuration = 400 } },
    children = {
        { class = "Layer", name = "floor", x = 0, y = 0, width = 2048, height = 1536,
          draw = "color", color = { r = 0.2, g = 0.7, b = 0.3 } },
        { class = "SpriteExt", name = "monitor", x = 1600, y = 240, section = "ward", base = "monitor",
          defaultAnimation = "beep", defaultFrameTime = 100, defaultCycles = -1,
          appearances = { { id = "screen", value = "glow", worth = 8192 } } },
    },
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
        { name = "bed", variations = {
              { class = "Object", x = 400, y = 520, section = "ward", base = "bed", upgradeGroup = "bed" },
              { class = "Object", x = 400, y = 520, section = "ward", base = "bed", upgradeGroup = "bed",
                upgradeChoice = "blue" },
          } },
        { name = "lamp", class = "Object", x = 1200, y = 520, section = "ward", base = "lamp", clickable = true },
    },
    -- A click on the lamp switches it on and earns 100 points: their
    -- floater's heart flies to the score bar.
    onClick = function(self, object)
        if object and object.name == "lamp" then
            object:setAppearance({ "light", "on" })
            print("lamp on")
            local at = self.floaterLayer:toNodeLocal(Kesh.getMouseCursorPos())
            self:createFloater({ name = "score", text = "+%s", score = 100, x = at.x, y = at.y,
                                 coinJump = { tailEffect = "got_heart_trail" } })
            return true
        end
        return false
    end,
}
