-- The mouse hidden in every shift: each room runs this file and puts one
-- on its floor (hiddenMouse, where nothing else stands). It stays hidden
-- while the shift's clock runs and peeks out for a few seconds now and
-- then: first after twenty seconds of play, then every forty-five. A click
-- on it while it shows catches it: the day's record keeps the mouse found
-- (its result and the map's level start show it, and the trophy for the
-- mice found counts it), and it does not come out again that day.
-- A challenge that catches mice (CatchMiceChallenge) takes the room's mice
-- over and shows them itself.
local kFirstShow, kShowAgain, kShowFor = 20000, 45000, 4000

function hiddenMouse(x, y, section)
    return {
        class = "Object", name = "mouse", className = "Mouse", x = x, y = y, image = "mouse:" .. section,
        visible = false, clickable = true, scoreWhenFound = 0,
        showDelay = kFirstShow, mouseShowTime = kShowFor,
        pickNewShowDelay = function(self) self.showDelay = kShowAgain end,
        doShow = function(self)
            self.showing = true
            self.shownFor = 0
            self.visible = true
        end,
        -- Counts the time it shows, and, hidden, its wait to show again.
        onTick = function(self, dt)
            if self.found or not (level and level.mouseTick) then return end
            if self.showing then
                self.shownFor = self.shownFor + dt
                if self.shownFor < (self.mouseShowTime or kShowFor) then return end
                self.showing = false
                self.visible = false
                self:pickNewShowDelay()
            end
            level.mouseTick(self, dt)
        end,
        onClick = function(self)
            if not self.showing then return false end
            self.showing = false
            self.visible = false
            self.found = true
            if challengeManager then challengeManager:onMouseFound(self) end
            player:foundMouse()
            level.foundMouse = true
            return true
        end,
    }
end
