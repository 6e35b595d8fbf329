-- The clinic's sixth story day (day 8 of episode 1, run after the room's
-- script): eight patients, two of them weak, a little closer together,
-- and a pair of glasses lost on the floor (the day's event, below).
shift {
    patients = {
        { 1000, "sprain" }, { 2000, "cold" }, { 3000, "weak" }, { 3500 }, { 3500, "fall" }, { 3500, "weak" },
        { 3500 }, { 3500 },
    },
}

-- The day's event: somebody has lost a pair of glasses on the floor by the
-- waiting room. Pointed at, they light up and the cursor becomes the
-- magnifying glass; a click picks them up: "GLASSES FOUND!" rises from
-- where they lay, the player's statistics keep the find, and the event is
-- done with the cursor. Still lying there a third of the way into the
-- shift, they get an arrow pointing at them. No challenge hangs on them:
-- the day is won by its stars as the other story days are.
texts.EVENT_GLASSES_FOUND = "GLASSES FOUND!"
local GLASSES_ARROW = "CLINIC_GLASSES_ARROW"

table.insert(levelDesc.objects, { class = "EventObject", name = "glasses", x = 760, y = 1300,
                                  image = "glasses:clinic", clickable = true })

levelDesc.eventDesc = {
    class = "Event",
    found = false,
    customCursor = { image = "magnifier:clinic", x = 24, y = 24, mousePointer = "none" },
    inactivityWarningFraction = 0.3,
    inactivityWarningProgress = 0,
    onInitialized = function(self) level:getObject("glasses"):onLevelInitialized() end,
    onShiftStart = function(self) end,
    getProgress = function(self) return self.found and 1 or 0 end,
    onInactivity = function(self, fraction)
        hints:placeArrow({ arrowId = GLASSES_ARROW, sprite = "glasses", importance = 6, waitDuration = 0 })
        return true
    end,
    onMouseDown = function(self, x, y) return false end,
    onMouseUp = function(self, x, y) return false end,
    -- A click on the glasses picks them up; other clicks go on to the room.
    onClick = function(self, object)
        if object.name ~= "glasses" or self.found then return false end
        self.found = true
        self.completed = true
        object.visible = false
        hints:removeArrow(GLASSES_ARROW)
        player.gameStats:hiddenObjectFound("glasses")
        level:createGenericFloater("EVENT_GLASSES_FOUND", object.x, object.y, "glasses")
        return true
    end,
}
