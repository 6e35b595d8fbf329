-- The ward's third shift (run after the room's script): Gus lies at the
-- bedside by the lamp and asks for pills and water together ("#pill#water").
-- The jar of pills has run out: a click on it while it is empty sends the
-- heroine to refill it (two pills), and each fetch takes one. The hints
-- point the player along: a bobbing arrow at the empty jar, then at the
-- dispenser of what Gus still needs; a product on the tray that nobody
-- needs, or a tray that is full, brings up a tip (each only until it has
-- been read once). The visitors come later than in the other shifts.

levelDesc.noShop = true


-- The day's patients besides Gus: five come in at the door one after
-- another before the visitors, for the x-ray, their blood pressure or their
-- knee's reflexes; each takes a free place in the waiting room, is sent to
-- her station and treated there, and walks to the checkout desk, whose
-- click checks her out. The lamp earns nothing here: the score is the
-- patients'.
levelDesc.lampScore = 0
-- The visitors come once the last of them has come in.
shift {
    patients = {
        { 12000, "xray" }, { 6000, "pressure" }, { 6000, "reflex" }, { 6000, "xray" }, { 6000, "reflex" },
        { 8000, trigger = "visitor", x = 600, y = 960, look = "visitor_1", patient = { name = "fay", x = 400, y = 960 } },
        { 10000, trigger = "visitor", x = 1560, y = 960, look = "visitor_2", patientsLeave = true },
    },
}

-- Gus's medicine: pills and water together, brought to the bedside.
levelDesc.treatments.medicine = { products = { "#pill#water" }, duration = 300 }

-- How long the heroine takes to refill the jar (ms), and how many it holds.
local refillDuration = 600
local jarSize = 2

for _, object in ipairs(levelDesc.objects) do
    if object.name == "pills" or object.name == "water" then
        -- What its queued fetches will make: the tray shows their icons.
        object.getIngredientNameForTrayIcon = object.getIngredientNameForHints
    end
    if object.name == "pills" then
        -- Its stock shows at its top right; when it is empty, the hints
        -- point at it ("Stock" + its name).
        object.values = { initialMaxStock = jarSize }
        object.stockPos = { x = 112, y = 8 }
        object.notifyObjectId = "pills"
        local fetch, startWork, finishWork, cancelWork = object.onClick, object.onWorkStart, object.onWorkFinish,
            object.onWorkCancel
        object.onClick = function(self)
            if self.displayStock > 0 then
                return fetch(self)
            end
            taskSystem:addTask({ class = "WorkTask", actor = hero, target = self, duration = refillDuration,
                                 refill = true })
            return true
        end
        object.onWorkStart = function(self, task)
            if not task.refill then
                return startWork(self, task)
            end
            -- The player has learned to refill it.
            hints:successfulSequence("Stock" .. self.name)
            task.actor:playAnimation({ animation = "work", cycles = -1 })
        end
        object.onWorkFinish = function(self, task)
            if not task.refill then
                self:decStock({ 1, true })
                return finishWork(self, task)
            end
            task.actor:playDefaultAnimation()
            self:incStock({ jarSize - self.displayStock, true })
        end
        object.onWorkCancel = function(self, task)
            if not task.refill then
                return cancelWork(self, task)
            end
        end
    end
end

table.insert(levelDesc.objects, {
    name = "bedside", class = "WorkStation", x = 760, y = 300, section = "ward", base = "bedside",
    treatments = { "medicine" }, accessPos = { x = 860, y = 460 },
    characterPos = { x = 860, y = 360 }, workPos = { x = 860, y = 460 },
})
table.insert(levelDesc.objects, {
    name = "gus", class = "Patient", x = 860, y = 360, section = "ward", base = "patient_bo", dropHealth = false,
    todo = { "medicine" },
})

addHook("onShiftStarted", function(self)
    local gus = self:getCharacter("gus")
    self:getObject("bedside"):place(gus)
    gus.state = "waiting in station"
end)
