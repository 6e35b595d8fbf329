-- The minigames the treatment steps play (a step's "minigame" names one).
-- The container ("Minigame") shows the game in a panel over the shift,
-- which stands still while it is open; the global table of the container
-- class's name holds the container's setup ("containerDefaults").

Minigame = { containerDefaults = { draw = "color", size = { 420, 320 }, autoCenter = true,
                                   color = { r = 0.95, g = 0.92, b = 0.8 } } }

-- The pulse check: the patient's heart monitor; a click on it takes her
-- pulse, which earns her three hearts and closes the game.
local PulseCheck = defineClass("PulseCheck", "Button")

-- The monitor in the middle of the panel.
function PulseCheck:onShow()
    self.image = "monitor:clinic"
    self.x = 60
    self.y = 60
end

function PulseCheck:onClick()
    local game = self.minigame
    if not game or game.state >= 3 then return end
    game.heartsToReward = 3
    game.state = 3
    game:close()
end
