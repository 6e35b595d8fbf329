-- The ward with a visitor (loaded after ward.lua): a moment after the shift
-- starts she pops in beside the bed, with a balloon over her head that asks
-- for a heart.
table.insert(levelDesc.objects, {
    name = "visitor", class = "Object", x = 1720, y = 1120, section = "ward", base = "lamp",
    initialVisible = false,
    onTick = function(self, dt)
        self.waited = (self.waited or 0) + dt
        if self.waited >= 300 and not self.arrived then
            self.arrived = true
            self:pop({})
            self:createOverhead({ balloon = true, image = "heart_floater:game" })
        end
    end,
})
