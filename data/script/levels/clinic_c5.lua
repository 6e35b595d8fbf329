-- The clinic's fifth challenge day (day 14 of episode 1, run after the
-- room's script): three teddies lie lost about the room, and the day's
-- challenge is to find them all (script/challenges.lua). The day's event
-- keeps count: pointed at, a teddy lights up and the cursor becomes a
-- magnifying glass; a click on it finds it (it goes from the floor, and
-- the challenge bar fills by a third). The third one found completes the
-- challenge, and the teddies are done with the cursor. Patients come in as
-- on the other days.
shift {
    patients = {
        { 1000, "cold" }, { 3000, "sprain" }, { 3000 }, { 3000 },
    },
}

local teddies = { { x = 500, y = 500 }, { x = 920, y = 1200 }, { x = 1920, y = 900 } }
for i, at in ipairs(teddies) do
    table.insert(levelDesc.objects, { class = "EventObject", name = "teddy" .. i, x = at.x, y = at.y,
                                      image = "teddy:clinic", clickable = true, teddy = true })
end

levelDesc.eventDesc = {
    class = "Event",
    found = 0,
    -- The magnifying glass, its glass's middle on the cursor, in place of
    -- the system's cursor.
    customCursor = { image = "magnifier:clinic", x = 24, y = 24, mousePointer = "none" },
    onInitialized = function(self)
        for i = 1, #teddies do level:getObject("teddy" .. i):onLevelInitialized() end
    end,
    setupChallenge = function(self)
        -- The goal, its progress shown growing, not to be lost, and not won
        -- by the shift's end alone.
        challengeManager:setupEventChallenge(#teddies, true, false, false)
    end,
    onShiftStart = function(self) end,
    onMouseDown = function(self, x, y) return false end,
    onMouseUp = function(self, x, y) return false end,
    -- A click on a teddy not found yet finds it; other clicks go on to the
    -- room.
    onClick = function(self, object)
        if not object.teddy or object.stepsDone >= object.numSteps then return false end
        object.stepsDone = object.numSteps
        object.visible = false
        self.found = self.found + 1
        challengeManager:onEventProgress(self.found / #teddies)
        if self.found == #teddies then self.completed = true end
        return true
    end,
}
