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
        { 8000, "visitor" }, { 10000, "closing" },
    },
}

-- Gus's medicine: pills and water together, brought to the bedside.
levelDesc.treatments.medicine = { products = { "#pill#water" }, duration = 300 }

-- The jar holds two pills and starts empty: each fetch takes one, and a
-- click on it while it is empty sends the heroine to refill it, which takes
-- her 600 ms (the kit's fetchDispenser). Its stock shows at its top right;
-- when it is empty, the hints point at it ("Stock" + its name). What the
-- queued fetches at either dispenser will make shows on the tray.
for _, object in ipairs(levelDesc.objects) do
    if object.name == "pills" or object.name == "water" then
        object.getIngredientNameForTrayIcon = object.getIngredientNameForHints
    end
    if object.name == "pills" then
        object.refill = { size = 2, duration = 600 }
        object.values = { initialMaxStock = 2 }
        object.stockPos = { x = 112, y = 8 }
        object.notifyObjectId = "pills"
    end
end

-- Gus lies at the bedside.
table.insert(levelDesc.objects, wardBedside())
table.insert(levelDesc.objects, {
    name = "gus", class = "Patient", x = 860, y = 360, section = "ward", base = "patient_bo", dropHealth = false,
    todo = { "medicine" },
})

addHook("onShiftStarted", function(self)
    local gus = self:getCharacter("gus")
    self:getObject("bedside"):place(gus)
    gus.state = "waiting in station"
end)
