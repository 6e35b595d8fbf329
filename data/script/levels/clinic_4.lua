-- The clinic's fourth shift (day 5 of episode 1, run after the room's
-- script): a weak patient first, who asks for pills and water on the couch
-- and then has her pulse checked, then one with a rash, who has cream
-- spread on it on the couch, then patients of the room's kinds. The day's
-- challenge is to catch the mouse (script/challenges.lua), which shows on
-- the floor when the shift starts; a click on it catches it.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "weak" },
    { trigger = "patient", delay = 6000, kind = "rash" },
    { trigger = "patient", delay = 4000, kind = "sprain" },
    { trigger = "patient", delay = 4000 },
}

table.insert(levelDesc.objects, {
    class = "Object", name = "mouse", className = "Mouse", x = 1120, y = 1280, image = "mouse:clinic",
    visible = false, clickable = true,
    -- The challenge shows it; a click catches it, which the challenge
    -- counts, the day's record keeps (its result shows the mouse, and the
    -- trophy for the mice found counts it) and the level's results say.
    doShow = function(self)
        self.showing = true
        self.visible = true
    end,
    onClick = function(self)
        if not self.showing then return false end
        self.showing = false
        self.visible = false
        challengeManager:onMouseFound(self)
        player:foundMouse()
        level.foundMouse = true
        return true
    end,
})
